// Tells the invigilator machine every twenty seconds that the student is
// still here, and shows a notice while it does not answer.
(function () {
  'use strict';

  var INTERVAL_MS = 20000;

  function banner(text) {
    var element = document.getElementById('connection');
    if (!element) return;
    element.textContent = text;
    element.hidden = text === '';
  }

  function beat() {
    LumovaHost.proxy('heartbeat', 30000).then(function (reply) {
      if (reply && reply.text === 'success') banner('');
      else banner('与监考机的连接中断，正在重新连接……请不要关闭考试程序，已作答的内容不会丢失。');
      setTimeout(beat, INTERVAL_MS);
    });
  }

  window.LumovaHeartbeat = {start: beat};
})();
