// The start page: asks the invigilator machine for the student's exam until
// one is published, lets the client download and unpack its package, loads
// the catalogue and then opens the exam page.
(function () {
  'use strict';

  var POLL_MS = 3000;
  // While the package downloads the page looks more often, so that the exam
  // opens soon after the download ends: the client checks the package
  // without holding up its window and digests each package file once.
  var DOWNLOAD_POLL_MS = 500;
  // Why the package failed, as the client last said; shown instead of the
  // download step until the package opens.
  var packageNotice = '';

  function show(step, name) {
    document.getElementById('step').textContent = step;
    if (name) document.getElementById('exam-name').textContent = name;
  }

  // The works answer: an object, or null when the machine gave none.
  function examData(reply) {
    if (!reply || typeof reply.text !== 'object' || reply.text === null) return undefined;
    var data = reply.text.examData;
    return data && typeof data === 'object' ? data : null;
  }

  function later(fn, ms) { setTimeout(fn, ms || POLL_MS); }

  function poll() {
    LumovaHost.proxy('getexam', 120000).then(function (reply) {
      var data = examData(reply);
      if (data === undefined) {
        show('无法连接监考机，正在重试……');
        document.getElementById('back').hidden = false;
        return later(poll);
      }
      if (data === null || !data.downLoadUrl) {
        show('监考老师还没有发布考试，请稍候……');
        document.getElementById('back').hidden = false;
        return later(poll);
      }
      document.getElementById('back').hidden = true;
      show(packageNotice || '正在下载试卷……', data.resourceName || '听说考试');
      return checkPackage();
    });
  }

  function checkPackage() {
    LumovaHost.proxy('isresource', 120000).then(function (reply) {
      var answer = reply && typeof reply.text === 'object' ? reply.text : null;
      if (!answer || answer.isComplete !== 1) {
        // A package that failed: the client says why and when to look
        // again (it waits longer after each failure).
        packageNotice = answer && typeof answer.notice === 'string' ? answer.notice : '';
        if (packageNotice) show(packageNotice);
        var wait = answer && typeof answer.retryMs === 'number' ? answer.retryMs : 0;
        return later(poll, Math.max(DOWNLOAD_POLL_MS, wait));
      }
      packageNotice = '';
      show('试卷已下载，正在打开……');
      return LumovaHost.loadCatalogue(120000).then(function (loaded) {
        if (!loaded) {
          show('试卷内容读取失败，正在重试……');
          return later(poll);
        }
        return openExam();
      });
    });
  }

  function openExam() {
    LumovaHost.workData(30000).then(function (work) {
      if (!work || !work.WorkDataJson) {
        show('试卷内容读取失败，正在重试……');
        return later(poll);
      }
      window.location.href = 'exam.html';
    });
  }

  function tick() {
    var now = new Date();
    var pad = function (n) { return (n < 10 ? '0' : '') + n; };
    document.getElementById('clock').textContent = pad(now.getHours()) + ':' + pad(now.getMinutes());
  }

  document.getElementById('back').addEventListener('click', function () {
    show('正在返回登录界面……');
    LumovaHost.proxy('examexit', 30000);
  });

  tick();
  setInterval(tick, 10000);
  LumovaHeartbeat.start();
  poll();
})();
