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

  // The pages follow one another in one tab; the interval runs across them.
  function lastBeat() {
    try {
      return Number(window.sessionStorage.getItem('lumovaLastBeat')) || 0;
    } catch (e) {
      return 0;
    }
  }

  function beat() {
    try {
      window.sessionStorage.setItem('lumovaLastBeat', String(Date.now()));
    } catch (e) {
      // Without storage each page beats at once.
    }
    LumovaHost.proxy('heartbeat', 30000).then(function (reply) {
      if (reply && reply.text === 'success') banner('');
      else banner('与监考机的连接中断，正在重新连接……请不要关闭考试程序，已作答的内容不会丢失。');
      setTimeout(beat, INTERVAL_MS);
    });
  }

  function start() {
    var wait = Math.max(0, Math.min(INTERVAL_MS, lastBeat() + INTERVAL_MS - Date.now()));
    setTimeout(beat, wait);
  }

  window.LumovaHeartbeat = {start: start};
})();
