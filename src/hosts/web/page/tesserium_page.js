// The page around the show, linked into tesserium.js ahead of the program: it draws on
// the canvas, queues keyboard and mouse input for the host, lets the host's waits yield
// to the browser, sounds the speaker and keeps the program's directory in IndexedDB.
// window.tesserium reports the page's state: loading, running, ended or error, the
// number of shown frames, the exit code and the number of completed saves.

var Page = (function () {
  "use strict";

  var Kind = { key: 0, mouseDown: 1, mouseUp: 2, mouseMove: 3, settle: 4 };
  var status = { state: "loading", frames: 0, exitCode: null, saves: 0, error: null };
  window.tesserium = status;

  var canvas = document.getElementById("screen");
  var help = document.getElementById("help");
  var context = canvas.getContext("2d");
  var image = context.createImageData(640, 350);
  var output = [];

  // 4:3 and centred; when the window allows, a whole number of screen pixels per row.
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var room = Math.max(1, window.innerHeight - help.offsetHeight - 8);
    var rows = Math.min(room, window.innerWidth * 3 / 4) * ratio;
    var whole = rows >= 350;
    if (whole) rows = Math.floor(rows / 350) * 350;
    canvas.style.height = rows / ratio + "px";
    canvas.style.width = rows * 4 / 3 / ratio + "px";
    canvas.style.imageRendering = whole ? "pixelated" : "auto";
  }

  function draw(pixels, shownFrame) {
    image.data.set(pixels);
    context.putImageData(image, 0, 0);
    if (shownFrame) status.frames++;
  }

  // Waits: the host's wait ends on its time or on input. Every wait ends through a
  // message, not a timer, so the browser never stretches chained short timers.
  var events = [];
  var channel = new MessageChannel();
  var resume = null;
  var waitId = 0;
  var timer = null;
  channel.port1.onmessage = function (message) {
    if (resume === null || message.data !== waitId) return;
    var done = resume;
    resume = null;
    done();
  };
  function endWait() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    channel.port2.postMessage(waitId);
  }
  function wait(ms) {
    return new Promise(function (resolve) {
      resume = resolve;
      waitId++;
      if (events.length > 0 || (ms >= 0 && ms < 1)) {
        endWait();
      } else if (ms >= 1) {
        timer = setTimeout(endWait, ms);
      }
    });
  }

  function queue(event) {
    if (status.state === "ended" || status.state === "error") return;
    event.at = performance.now();
    events.push(event);
    if (resume !== null) endWait();
  }

  var printScreenDown = false;
  window.addEventListener("keydown", function (e) {
    if (status.state === "ended" || status.state === "error") return;
    if (!e.ctrlKey && !e.metaKey) e.preventDefault();
    if (e.key === "PrintScreen") printScreenDown = true;
    queue({ kind: Kind.key, key: e.key, code: e.code, shift: e.shiftKey, ctrl: e.ctrlKey, alt: e.altKey });
  });
  // Some systems hand a page only the release of PrintScreen.
  window.addEventListener("keyup", function (e) {
    if (e.key !== "PrintScreen") return;
    if (!printScreenDown) queue({ kind: Kind.key, key: e.key, code: e.code });
    printScreenDown = false;
  });
  window.addEventListener("mousemove", function (e) {
    queue({ kind: Kind.mouseMove, x: Math.round(e.clientX), y: Math.round(e.clientY) });
  });
  window.addEventListener("mousedown", function (e) {
    queue({ kind: Kind.mouseDown, button: e.button });
  });
  window.addEventListener("mouseup", function (e) {
    queue({ kind: Kind.mouseUp, button: e.button });
  });
  window.addEventListener("contextmenu", function (e) {
    if (status.state !== "ended" && status.state !== "error") e.preventDefault();
  });
  function settle() {
    queue({ kind: Kind.settle });
  }
  window.addEventListener("focus", settle);
  window.addEventListener("resize", function () {
    layout();
    settle();
  });
  document.addEventListener("fullscreenchange", settle);

  // The speaker, once a key has let the page make sound.
  var audio = null;
  var oscillator = null;
  function tone(hz) {
    if (oscillator !== null) oscillator.stop();
    oscillator = null;
    if (hz <= 0) return;
    try {
      if (audio === null) audio = new AudioContext();
      var gain = audio.createGain();
      gain.gain.value = 0.05;
      gain.connect(audio.destination);
      oscillator = audio.createOscillator();
      oscillator.type = "square";
      oscillator.frequency.value = hz;
      oscillator.connect(gain);
      oscillator.start();
    } catch (error) {
      oscillator = null;  // no sound on this page
    }
  }

  // The program's directory lives in IndexedDB: read before the program starts, written
  // after each change. A save runs once the program yields, so that a file written and
  // renamed in one go is stored as it ends up; a change during a save brings another.
  var saving = false;
  var changed = false;
  var scheduled = false;
  function persist() {
    changed = true;
    if (!scheduled && !saving) {
      scheduled = true;
      setTimeout(save, 0);
    }
  }
  function save() {
    scheduled = false;
    changed = false;
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (changed) {
        scheduled = true;
        setTimeout(save, 0);
      } else if (error) {
        console.warn("Tesserium: the settings could not be stored: " + error);
      } else {
        status.saves++;
      }
    });
  }
  function mount() {
    FS.mkdir("/tesserium");
    try {
      FS.mount(IDBFS, {}, "/tesserium");
    } catch (error) {
      console.warn("Tesserium: no lasting storage; settings last until the page closes");
      return;
    }
    addRunDependency("tesserium-directory");
    FS.syncfs(true, function (error) {
      if (error) console.warn("Tesserium: the stored settings could not be read: " + error);
      removeRunDependency("tesserium-directory");
    });
  }

  function notice(text, buttonText, action) {
    document.getElementById("notice-text").textContent = text;
    document.getElementById("notice-output").textContent = output.join("\n");
    var button = document.getElementById("notice-button");
    button.textContent = buttonText;
    button.onclick = action;
    document.getElementById("notice").className = "shown";
    canvas.style.cursor = "auto";
    button.focus();
  }
  function ended(exitCode) {
    status.state = "ended";
    status.exitCode = exitCode;
    events.length = 0;
    notice(exitCode === 0 ? "The show has ended." : "The show has ended (exit code " + exitCode + ").",
           "Start again", function () { location.reload(); });
  }
  function showError(text) {
    status.state = "error";
    status.error = text;
    notice(text, "Start without parameters", function () { location.href = location.pathname; });
  }

  layout();
  return {
    events: events, draw: draw, wait: wait, tone: tone, persist: persist, mount: mount,
    ended: ended, showError: showError, output: output, status: status
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(Page.mount);
Module.print = function (text) {
  Page.output.push(text);
  console.log(text);
};
Module.printErr = function (text) {
  Page.output.push(text);
  console.warn(text);
};
Module.onRuntimeInitialized = function () {
  Page.status.state = "running";
};
Module.onAbort = function (what) {
  Page.showError("The show stopped: " + what);
};
