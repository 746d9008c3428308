// What the exam page shows: the outline of the exam, one card in the middle,
// the action buttons below, and a dialog. Builds elements only; the flow of
// the exam lives in exam.js.
(function () {
  'use strict';

  var STATE_TEXT = {'': '未作答', recorded: '上传中', uploaded: '已上传', answered: '已作答'};

  function element(tag, className, text) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function byId(id) { return document.getElementById(id); }

  // The outline: every module with its items and each item's answer state.
  function renderOutline(exam, entries, answers, current) {
    var outline = byId('outline');
    outline.textContent = '';
    exam.modules.forEach(function (module, m) {
      outline.appendChild(element('h2', '', module.title));
      var list = element('ol');
      entries.filter(function (e) { return e.moduleIndex === m; }).forEach(function (entry) {
        var row = element('li', entry.index === current ? 'current' : '');
        var state = answers[entry.item.id] ? answers[entry.item.id].state : '';
        row.appendChild(element('span', '', '第 ' + (entry.index + 1) + ' 题'));
        row.appendChild(element('span', 'state ' + state, STATE_TEXT[state]));
        if (entry.index === current) row.setAttribute('aria-current', 'step');
        list.appendChild(row);
      });
      outline.appendChild(list);
    });
  }

  // A fresh card in the stage, returned for the caller to fill.
  function newCard() {
    var stage = byId('stage');
    stage.textContent = '';
    stage.scrollTop = 0;
    var card = element('div', 'card');
    stage.appendChild(card);
    return card;
  }

  function addPicture(card, dataFolder, path) {
    var picture = element('img', 'picture');
    picture.alt = '题目图片';
    picture.src = dataFolder + '/' + path;
    card.appendChild(picture);
  }

  // The line that tells what happens now: a text and, optionally, a count.
  function newPhase(card) {
    var phase = element('div', 'phase');
    card.appendChild(phase);
    return {
      set: function (kind, text, count) {
        phase.className = 'phase' + (kind ? ' ' + kind : '');
        phase.textContent = '';
        if (kind === 'recording') phase.appendChild(element('span', 'dot'));
        if (count !== undefined) phase.appendChild(element('span', 'count', String(count)));
        phase.appendChild(element('span', '', text));
      }
    };
  }

  // Replaces the action buttons; the first button takes the keyboard focus.
  // Each button is {text, primary, onClick}. Returns the button elements.
  function setActions(buttons) {
    var actions = byId('actions');
    actions.textContent = '';
    var made = buttons.map(function (spec) {
      var button = element('button', spec.primary ? 'btn-primary' : 'btn-secondary', spec.text);
      button.type = 'button';
      button.addEventListener('click', function () {
        if (!button.disabled) spec.onClick();
      });
      actions.appendChild(button);
      return button;
    });
    if (made.length > 0) made[0].focus();
    return made;
  }

  // A promise of the click on a single action button.
  function waitForAction(text) {
    return new Promise(function (resolve) {
      setActions([{text: text, primary: true, onClick: resolve}]);
    });
  }

  // The modal dialog; `buttons` as for setActions. No buttons: a notice
  // that stays until the next call. Escape chooses the last button.
  function showDialog(title, text, buttons, isError) {
    byId('dialog-title').textContent = title;
    var paragraph = byId('dialog-text');
    paragraph.textContent = text;
    paragraph.className = isError ? 'error' : '';
    var holder = byId('dialog-buttons');
    holder.textContent = '';
    var made = (buttons || []).map(function (spec) {
      var button = element('button', spec.primary ? 'btn-primary' : 'btn-secondary', spec.text);
      button.type = 'button';
      button.addEventListener('click', spec.onClick);
      holder.appendChild(button);
      return button;
    });
    var overlay = byId('overlay');
    overlay.hidden = false;
    overlay.onkeydown = function (event) {
      if (event.key === 'Escape' && made.length > 0) made[made.length - 1].click();
    };
    if (made.length > 0) made[0].focus();
  }

  function hideDialog() { byId('overlay').hidden = true; }

  function setStatus(id, text) { byId(id).textContent = text; }

  window.LumovaExamView = {
    element: element,
    renderOutline: renderOutline,
    newCard: newCard,
    addPicture: addPicture,
    newPhase: newPhase,
    setActions: setActions,
    waitForAction: waitForAction,
    showDialog: showDialog,
    hideDialog: hideDialog,
    setStatus: setStatus
  };
})();
