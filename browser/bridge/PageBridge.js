// The page bridge: window.PostMessage(type, text) in every frame of every
// page. Injected at document creation, before the page's own scripts run.
//
// The main frame talks to the host through Qt WebChannel (its transport
// exists only in the main frame), writing each message to the host's bridge
// object: a write goes one way, with no answer to wait for. A sub-frame
// hands its messages to the main frame with window.top.postMessage; the main
// frame accepts them only from frames of its own origin whose address it can
// read, and tells the host which frame sent them, so that the host can check
// it.
(function () {
  'use strict';

  var MARK = '__webvanePageMessage';
  var isMainFrame = (window === window.top);

  // Exactly two arguments: an integer in the int32 range and a string.
  function isPageMessage(args) {
    if (args.length !== 2) return false;
    var type = args[0];
    var text = args[1];
    return typeof type === 'number' && Number.isInteger(type) && !Object.is(type, -0) &&
           type >= -2147483648 && type <= 2147483647 && typeof text === 'string';
  }

  var post = function () {};

  if (isMainFrame) {
    var pending = [];
    var bridge = null;
    post = function (type, text, source) {
      if (bridge) bridge.message = [type, text, source];
      else pending.push([type, text, source]);
    };

    /*QWEBCHANNEL_JS*/

    var connect = function () {
      if (typeof qt === 'undefined' || !qt.webChannelTransport) return;
      new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.webvaneBridge;
        var queued = pending;
        pending = [];
        for (var i = 0; i < queued.length; ++i) bridge.message = queued[i];
      });
    };
    connect();

    window.addEventListener('message', function (event) {
      var data = event.data;
      if (!data || typeof data !== 'object' || data[MARK] !== true) return;
      if (event.origin !== window.location.origin || !event.source) return;
      var source;
      try {
        source = String(event.source.location.href);
      } catch (e) {
        return;  // a frame of another origin
      }
      if (!isPageMessage([data.type, data.text])) return;
      post(data.type, data.text, source);
    });
  }

  window.PostMessage = function PostMessage(type, text) {
    if (!isPageMessage(arguments)) return undefined;
    try {
      if (isMainFrame) {
        post(type, text, '');
      } else {
        var message = {};
        message[MARK] = true;
        message.type = type;
        message.text = text;
        window.top.postMessage(message, '/');
      }
    } catch (e) {
      // The page sees no error: a message that cannot be sent is dropped.
    }
    return undefined;
  };
})();
