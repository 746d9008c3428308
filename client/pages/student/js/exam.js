// The exam: reads the work from the client, leads the student through every
// module and item (question audio played by the client, a preparation time,
// the answer recorded by the client with a countdown), keeps the progress
// with the client so that a restarted client continues where the student
// was, follows the answers' uploads, and submits the work.
(function () {
  'use strict';

  var view = window.LumovaExamView;

  var work = null;       // the client's work data
  var exam = null;       // the exam description from the package
  var entries = [];      // every item: {module, moduleIndex, item, itemIndex, index}
  var answers = {};      // item id -> {uuid, state: 'recorded' | 'uploaded' | 'answered' (before a restart)}
  var uploadOrder = [];  // ids of this start's answers whose upload has not been reported, oldest first
  var sessionId = '';    // the id of this work's submission
  var dataFolder = '';   // the unpacked work, relative to this page
  var current = -1;      // index of the item on screen
  var elapsedBefore = 0; // seconds spent before this start of the client
  var startedAt = 0;

  // Time-outs for answers that the client owes: playback and recording end
  // long before these unless something went wrong.
  var PLAY_TIMEOUT_MS = 180000;
  var RECORD_GRACE_MS = 30000;

  // The time spent is measured on the page's monotonic clock: setting the
  // PC's clock during the exam must not change it.
  function now() { return window.performance.now(); }

  function elapsedSeconds() {
    return Math.round(elapsedBefore + (startedAt ? (now() - startedAt) / 1000 : 0));
  }

  function formatElapsed(seconds) {
    var m = Math.floor(seconds / 60);
    var s = seconds % 60;
    return '用时 ' + m + ':' + (s < 10 ? '0' : '') + s;
  }

  function text(value) { return value === undefined || value === null ? '' : String(value); }

  // ---- Progress ---------------------------------------------------------

  var lastProgress = '';

  // Tells the client where the student is and what was answered; sent only
  // when either changed (the time spent travels with it).
  function saveProgress(index) {
    var entry = entries[Math.min(index, entries.length - 1)];
    // Which answers were recorded, by their ids; whether their uploads are
    // done is the client's to know after a restart.
    var recorded = {};
    Object.keys(answers).forEach(function (id) { recorded[id] = {uuid: answers[id].uuid}; });
    var answerJson = JSON.stringify(recorded);
    var key = index + '|' + answerJson;
    if (key === lastProgress) return;
    lastProgress = key;
    LumovaHost.saveProgress({
      startIndex: String(index),
      currentIndex: String(entry.moduleIndex),
      currentSmallIndex: String(index >= entries.length ? entry.itemIndex + 1 : entry.itemIndex),
      answerJson: answerJson,
      answerTime: String(elapsedSeconds()),
      UUID: sessionId
    });
  }

  function restoreProgress() {
    sessionId = text(work.UUID).trim();
    if (!/^[0-9a-f-]{8,64}$/.test(sessionId)) sessionId = LumovaHost.newId();
    elapsedBefore = Math.max(0, parseInt(work.answerTime, 10) || 0);
    var saved = {};
    try {
      saved = JSON.parse(text(work.answerJson) || '{}') || {};
    } catch (e) {
      saved = {};
    }
    entries.forEach(function (entry) {
      var answer = saved[entry.item.id];
      if (!answer || typeof answer.uuid !== 'string') return;
      // Answered before the client started again; the client sends on its
      // own what it had not sent yet.
      answers[entry.item.id] = {uuid: answer.uuid, state: 'answered'};
    });
  }

  // ---- Uploads ----------------------------------------------------------

  function uploadStatus() {
    var recorded = Object.keys(answers).filter(function (id) { return answers[id].state !== 'answered'; }).length;
    var uploaded = recorded - uploadOrder.length;
    view.setStatus('uploads', recorded === 0 ? '' : '录音上传 ' + uploaded + ' / ' + recorded);
  }

  var uploadWaiters = [];
  var donePhase = null;  // the line of the item on screen once its recording ended

  function showAnswerState(entry) {
    var answer = answers[entry.item.id];
    if (!donePhase || !answer) return;
    donePhase.set('done', answer.state === 'uploaded' ? '本题录音已上传。' : '本题录音完成，正在上传……');
  }

  // The client reports each finished upload; the answers went in the order
  // they were recorded. (A restarted client sends again what it had not
  // sent, so the page need not keep which uploads are done.)
  LumovaHost.onUpload(function () {
    var id = uploadOrder.shift();
    if (id && answers[id]) answers[id].state = 'uploaded';
    uploadStatus();
    if (exam) view.renderOutline(exam, entries, answers, current);
    if (entries[current]) showAnswerState(entries[current]);
    uploadWaiters.slice().forEach(function (waiter) { waiter(); });
  });

  function uploadsSettled(timeoutMs) {
    return new Promise(function (resolve) {
      if (uploadOrder.length === 0) return resolve(true);
      var timer = setTimeout(done, timeoutMs);
      function done() {
        clearTimeout(timer);
        uploadWaiters.splice(uploadWaiters.indexOf(check), 1);
        resolve(uploadOrder.length === 0);
      }
      function check() { if (uploadOrder.length === 0) done(); }
      uploadWaiters.push(check);
    });
  }

  // ---- Steps of an item -------------------------------------------------

  // Counts down `seconds`, showing each second; with `skipText`, a button of
  // that text ends it early (otherwise the action buttons stay as they are).
  // With `control`, control.stop() ends it early too. Resolves when it has
  // ended.
  function countdown(phase, kind, label, seconds, skipText, control) {
    return new Promise(function (resolve) {
      var left = seconds;
      var timer = null;
      var finish = function () {
        clearInterval(timer);
        resolve();
      };
      if (control) control.stop = finish;
      phase.set(kind, label, left);
      timer = setInterval(function () {
        left -= 1;
        if (left <= 0) return finish();
        phase.set(kind, label, left);
      }, 1000);
      if (skipText) view.setActions([{text: skipText, primary: true, onClick: finish}]);
    });
  }

  function playCue() {
    return new Promise(function (resolve) {
      var cue = document.getElementById('cue');
      var timer = setTimeout(resolve, 800);
      cue.onended = function () {
        clearTimeout(timer);
        resolve();
      };
      cue.currentTime = 0;
      var playing = cue.play();
      if (playing && playing.catch) playing.catch(function () {});
    });
  }

  async function playAudio(phase, path, times, label) {
    view.setActions([]);
    phase.set('', label + '……');
    for (var i = 1; i <= times; ++i) {
      phase.set('', times > 1 ? label + '（第 ' + i + ' 遍）……' : label + '……');
      await LumovaHost.play(path, PLAY_TIMEOUT_MS);
    }
  }

  async function recordAnswer(phase, entry) {
    var item = entry.item;
    var uuid = LumovaHost.newId();
    var record = {
      UUID: uuid,
      versionId: text(work.versionId),
      parentVersionId: text(work.parentVersionId),
      CorrectionRule: item.refAnswer,
      scores: item.score
    };
    view.setActions([]);
    await playCue();
    view.setActions([{text: '正在录音', primary: true, onClick: function () {}}])[0].disabled = true;
    var ended = LumovaHost.record(item.answerSeconds * 1000, record, item.answerSeconds * 1000 + RECORD_GRACE_MS);
    var control = {};
    var counting = countdown(phase, 'recording', '正在录音，请对着麦克风作答', item.answerSeconds, null, control);
    var reply = await ended;
    if (reply && reply.n === 0) {
      // The client kept nothing of this answer (no microphone, the
      // microphone went away, the disk is full): the student is told why and
      // records the item again.
      control.stop();
      await counting;
      return {failure: text(reply.text) || '录音失败，请重新录音。'};
    }
    await counting;
    answers[item.id] = {uuid: uuid, state: 'recorded'};
    uploadOrder.push(item.id);
    uploadStatus();
    return {ended: reply !== null};
  }

  function nextButtonText(index) {
    if (index + 1 >= entries.length) return '完成作答';
    return entries[index + 1].moduleIndex !== entries[index].moduleIndex ? '进入下一部分' : '下一题';
  }

  function showItem(entry) {
    current = entry.index;
    view.renderOutline(exam, entries, answers, current);
    var card = view.newCard();
    card.appendChild(view.element('h2', '', entry.module.title + '　第 ' + (entry.index + 1) + ' 题'));
    if (entry.item.picture) view.addPicture(card, dataFolder, entry.item.picture);
    if (entry.module.kind === 'listen-answer' && entry.module.picture) {
      view.addPicture(card, dataFolder, entry.module.picture);
    }
    if (entry.item.text) {
      card.appendChild(view.element('div', entry.module.kind === 'read-aloud' ? 'passage' : 'question',
                                    entry.item.text));
    }
    return view.newPhase(card);
  }

  async function answerItem(entry) {
    saveProgress(entry.index);
    var phase = showItem(entry);
    var item = entry.item;
    if (item.audio && item.playTimes > 0) await playAudio(phase, item.audio, item.playTimes, '正在播放录音');
    if (item.prepareSeconds > 0) {
      await countdown(phase, '', '准备时间，听到提示音后开始作答', item.prepareSeconds, '开始录音');
    }
    var result = await recordAnswer(phase, entry);
    while (result.failure) {
      phase.set('error', result.failure);
      await view.waitForAction('重新录音');
      result = await recordAnswer(phase, entry);
    }
    saveProgress(entry.index + 1);
    view.renderOutline(exam, entries, answers, current);
    if (result.ended) {
      donePhase = phase;
      showAnswerState(entry);
    } else {
      phase.set('error', '录音没有按时结束，已保存录到的内容。');
    }
    await view.waitForAction(nextButtonText(entry.index));
    donePhase = null;
  }

  // The module's instruction (and its picture and recording, when it has
  // them), shown when the student reaches its first unanswered item.
  async function introduceModule(entry) {
    var module = entry.module;
    current = entry.index;
    view.renderOutline(exam, entries, answers, current);
    var card = view.newCard();
    card.appendChild(view.element('h1', '', module.title));
    card.appendChild(view.element('p', 'instruction', module.instruction));
    if (module.picture) view.addPicture(card, dataFolder, module.picture);
    var phase = view.newPhase(card);
    phase.set('', '阅读完说明后，点击“开始本部分”。');
    await view.waitForAction('开始本部分');
    if (module.audio && module.playTimes > 0) {
      await playAudio(phase, module.audio, module.playTimes, '正在播放听力材料');
    }
  }

  async function runFrom(index) {
    var shownModule = -1;
    for (var i = index; i < entries.length; ++i) {
      var entry = entries[i];
      if (answers[entry.item.id]) continue;
      if (entry.moduleIndex !== shownModule) {
        shownModule = entry.moduleIndex;
        await introduceModule(entry);
      }
      await answerItem(entry);
    }
    showFinish();
  }

  // ---- Submission -------------------------------------------------------

  function submissionBody() {
    return JSON.stringify({
      moduleId: parseInt(work.moduleId, 10) || 0,
      sessionId: sessionId,
      workId: text(work.workId),
      classId: text(work.classId),
      userId: text(work.UserID),
      packageId: text(work.packageId),
      cId: text(work.cId),
      versionId: text(work.versionId),
      parentVersionId: text(work.parentVersionId),
      answerTime: elapsedSeconds(),
      answers: entries.map(function (entry) {
        var answer = answers[entry.item.id];
        return {
          itemId: entry.item.id,
          sessionId: answer ? answer.uuid : '',
          refAnswer: entry.item.refAnswer,
          refScore: entry.item.score
        };
      })
    });
  }

  // The reason of a failed submission in words for the student.
  function describeFailure(reason) {
    if (reason && typeof reason === 'object') {
      return '监考机没有接受提交' + (reason.msg ? '：' + reason.msg : '。') + '请重新提交。';
    }
    var said = text(reason).trim();
    if (said === '仍然有在提交的音频，不能提交作业') return '还有录音正在上传，请稍等片刻再提交。';
    if (said === '连接监考机API服务器失败') return '无法连接监考机，请检查网络连接后重新提交。';
    // No answer, or none that can be read: the client cannot tell whether
    // the invigilator machine took the work, so the student is not told
    // that it refused it.
    if (said === '对监考机API服务的网络请求产生错误' || said === '监考机API服务应答数据格式错误') {
      return '没有收到监考机对这次提交的确认，请重新提交；如果一直不成功，请告诉监考老师。';
    }
    if (said === '') return '提交没有成功，请重新提交。';
    return '提交没有成功（' + said + '），请重新提交。';
  }

  async function submit() {
    view.setActions([]);
    if (uploadOrder.length > 0) {
      view.showDialog('正在上传录音', '还有 ' + uploadOrder.length + ' 个录音正在上传，上传完成后自动提交，请稍候……');
      await uploadsSettled(90000);
    }
    view.showDialog('正在提交', '正在提交试卷，请稍候……');
    var body = submissionBody();
    LumovaHost.keepSubmission(body);
    LumovaHost.submit(body, function (reason) {
      view.showDialog('提交失败', describeFailure(reason), [
        {text: '重新提交', primary: true, onClick: function () { submit(); }}
      ], true);
    });
  }

  function confirmSubmit() {
    view.showDialog('提交试卷', '提交后不能再修改答案。确定提交试卷吗？', [
      {text: '确定提交', primary: true, onClick: function () { submit(); }},
      {text: '再检查一下', primary: false, onClick: function () { view.hideDialog(); showFinish(); }}
    ]);
  }

  function showFinish() {
    current = entries.length;
    saveProgress(entries.length);
    view.renderOutline(exam, entries, answers, current);
    var card = view.newCard();
    card.appendChild(view.element('h1', '', '全部题目已作答'));
    var answered = Object.keys(answers).length;
    card.appendChild(view.element('p', 'summary', '共 ' + entries.length + ' 题，已作答 ' + answered +
                                  ' 题。确认无误后请提交试卷，提交后等待监考老师结束考试。'));
    view.setActions([{text: '提交试卷', primary: true, onClick: confirmSubmit}]);
  }

  // ---- Start ------------------------------------------------------------

  function showError(title, detail) {
    var card = view.newCard();
    card.appendChild(view.element('h1', '', title));
    card.appendChild(view.element('p', 'instruction', detail));
    view.setActions([{text: '重新读取', primary: true, onClick: function () { window.location.reload(); }}]);
  }

  function showIntro() {
    var card = view.newCard();
    card.appendChild(view.element('h1', '', exam.title));
    if (exam.subtitle) card.appendChild(view.element('p', 'instruction', exam.subtitle));
    var list = view.element('ol', 'summary');
    exam.modules.forEach(function (module) {
      list.appendChild(view.element('li', '', module.title + '（' + module.kindName + '，' + module.items.length + ' 题）'));
    });
    card.appendChild(list);
    if (exam.notice) card.appendChild(view.element('p', 'instruction', exam.notice));
    var answered = Object.keys(answers).length;
    if (answered > 0) {
      card.appendChild(view.element('p', 'summary', '上次已作答 ' + answered + ' 题，将从未作答的题目继续。'));
    }
    view.renderOutline(exam, entries, answers, -1);
    view.waitForAction(answered > 0 ? '继续考试' : '开始考试').then(function () {
      startedAt = now();
      setInterval(function () { view.setStatus('elapsed', formatElapsed(elapsedSeconds())); }, 1000);
      var index = 0;
      while (index < entries.length && answers[entries[index].item.id]) ++index;
      runFrom(index);
    });
  }

  function flatten() {
    var index = 0;
    exam.modules.forEach(function (module, m) {
      module.items.forEach(function (item, i) {
        entries.push({module: module, moduleIndex: m, item: item, itemIndex: i, index: index++});
      });
    });
  }

  async function start() {
    LumovaHeartbeat.start();
    work = await LumovaHost.workData(30000);
    if (!work) return showError('无法读取考试数据', '考试程序没有给出本次考试的数据。请点击“重新读取”，如果仍然不行，请告诉监考老师。');
    try {
      exam = JSON.parse(text(work.WorkDataJson));
    } catch (e) {
      exam = null;
    }
    var problems = exam ? LumovaExamCheck.check(exam) : ['the exam description is not JSON'];
    if (problems.length > 0) {
      return showError('试卷内容有误', '这份试卷无法打开，请告诉监考老师。（' + problems.slice(0, 3).join('；') + '）');
    }
    LumovaExamCheck.withDefaults(exam);
    flatten();
    dataFolder = text(work.WorkDataDir).replace(/\\/g, '/').replace(/\/+$/, '');
    document.getElementById('title').textContent = exam.title;
    document.title = exam.title;
    restoreProgress();
    uploadStatus();
    LumovaHost.askSubmittedList();
    showIntro();
  }

  start();
})();
