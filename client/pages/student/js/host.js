// The exam pages' side of the page bridge. Requests go to the client as page
// messages (window.PostMessage, put into every page by the browser); the
// client answers by calling page functions by name with a number and a text.
// A quoted text arrives with a blank before and after it; an answer that is
// a JSON object arrives as the object itself.
(function () {
  'use strict';

  // The request types; the client reads them under the same names
  // (browser/bridge/PageMessage.h).
  var MESSAGE = {
    WORK_DATA: 12,
    SUBMIT: 13,
    PROGRESS: 14,
    KEEP_SUBMISSION: 15,
    SUBMITTED_LIST: 203,
    PROXY: 400,
    MEDIA: 410
  };

  // The client answers a request only through the function it names; these
  // are the fixed names it also calls on its own.
  var CATALOGUE_FUNCTION = 'LumovaHost.onCatalogue';

  var nextReply = 1;
  var uploadListeners = [];
  var catalogueListeners = [];

  function clean(text) {
    return typeof text === 'string' ? text.trim() : text;
  }

  function send(type, param) {
    if (typeof window.PostMessage !== 'function') {
      throw new Error('这个页面只能在考试客户端里打开。');
    }
    window.PostMessage(type, typeof param === 'string' ? param : JSON.stringify(param));
  }

  // A page function that runs once, under a name the client may call.
  function replyFunction(handler) {
    var key = 'r' + nextReply++;
    LumovaHost.replies[key] = function (n, text) {
      delete LumovaHost.replies[key];
      handler(n, clean(text));
    };
    return 'LumovaHost.replies.' + key;
  }

  // A promise of the reply to one request, or of a time-out with value null.
  function request(type, build, timeoutMs) {
    return new Promise(function (resolve) {
      var done = false;
      var timer = null;
      var name = replyFunction(function (n, text) {
        if (done) return;
        done = true;
        if (timer) clearTimeout(timer);
        resolve({n: n, text: text});
      });
      if (timeoutMs) {
        timer = setTimeout(function () {
          if (done) return;
          done = true;
          resolve(null);
        }, timeoutMs);
      }
      send(type, build(name));
    });
  }

  function randomHex(bytes) {
    var values = new Uint8Array(bytes);
    window.crypto.getRandomValues(values);
    return Array.prototype.map.call(values, function (b) {
      return (b < 16 ? '0' : '') + b.toString(16);
    }).join('');
  }

  window.LumovaHost = {
    replies: {},

    // An id for an answer or a work session: 32 hexadecimal digits in the
    // usual groups, safe inside the client's file names.
    newId: function () {
      var h = randomHex(16);
      return [h.slice(0, 8), h.slice(8, 12), h.slice(12, 16), h.slice(16, 20), h.slice(20)].join('-');
    },

    // A request to the invigilator machine through the client: "heartbeat",
    // "getexam", "isresource" or "examexit". Resolves with {n, text}, or
    // with null after `timeoutMs`.
    proxy: function (method, timeoutMs) {
      return request(MESSAGE.PROXY, function (name) {
        return {method: method, callBack: name};
      }, timeoutMs);
    },

    // Loads the work's catalogue from the unpacked package; resolves with
    // true when the client filled the work data from it.
    loadCatalogue: function (timeoutMs) {
      return new Promise(function (resolve) {
        var loaded = false;
        var finish = function (result) {
          var i = catalogueListeners.indexOf(listener);
          if (i >= 0) catalogueListeners.splice(i, 1);
          clearTimeout(timer);
          resolve(result);
        };
        var listener = function (n, text) {
          if (n === 1) loaded = true;
          else if (text === '') finish(loaded);  // the request's own answer comes last
        };
        var timer = setTimeout(function () { finish(false); }, timeoutMs || 60000);
        catalogueListeners.push(listener);
        send(MESSAGE.PROXY, {method: 'getcatalogue', callBack: CATALOGUE_FUNCTION});
      });
    },

    // The data of the current work as an object (null on a time-out).
    workData: function (timeoutMs) {
      return request(MESSAGE.WORK_DATA, function (name) { return name; }, timeoutMs).then(function (reply) {
        return reply && typeof reply.text === 'object' ? reply.text : null;
      });
    },

    // Plays a file of the work package; resolves when it has played.
    play: function (path, timeoutMs) {
      return request(MESSAGE.MEDIA, function (name) {
        return {method: 'playaudio', callBack: name, audiopath: path};
      }, timeoutMs);
    },

    // Records an answer for `milliseconds`; `answer` is the answer's record
    // (its id, the work's versions, the reference answer and score).
    // Resolves when the recording has ended and its upload is queued.
    record: function (milliseconds, answer, timeoutMs) {
      return request(MESSAGE.MEDIA, function (name) {
        return {method: 'recordaudio', callBack: name, timer: milliseconds, data: JSON.stringify(answer)};
      }, timeoutMs);
    },

    // Where the student is, kept by the client for a restart.
    saveProgress: function (progress) {
      send(MESSAGE.PROGRESS, progress);
    },

    // Keeps a copy of the submission until the invigilator machine took it.
    keepSubmission: function (bodyText) {
      send(MESSAGE.KEEP_SUBMISSION, {json: bodyText});
    },

    // Submits the work. The client answers only a failure (with its reason);
    // after a success it shows its completion page in place of this page.
    submit: function (bodyText, onFailure) {
      var name = replyFunction(function (n, text) { onFailure(text); });
      send(MESSAGE.SUBMIT, {json: bodyText, callback: name});
    },

    // The list of submitted items; the client answers through the catalogue
    // function once a catalogue was loaded.
    askSubmittedList: function () {
      send(MESSAGE.SUBMITTED_LIST, CATALOGUE_FUNCTION);
    },

    onUpload: function (listener) { uploadListeners.push(listener); },
    onCatalogueReport: function (listener) { catalogueListeners.push(listener); },

    // Called by the client: reports of the catalogue load (1 and a success
    // text, or 0 and a failure text), its final answer (0 and an empty
    // text), and the list of submitted items.
    onCatalogue: function (n, text) {
      var value = clean(text);
      catalogueListeners.slice().forEach(function (listener) { listener(n, value); });
    }
  };

  // Called by the client each time an answer's upload has finished, with 1
  // and the answer's version id.
  window.addCompletedArr = function (n, text) {
    var value = clean(text);
    uploadListeners.slice().forEach(function (listener) { listener(n, value); });
  };
})();
