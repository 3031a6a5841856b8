// The page around the show, linked into tesserium.js ahead of the program: it draws on
// the canvas, queues keyboard and mouse input for the host, lets the host's waits yield
// to the browser, sounds the speaker, keeps the program's directory in IndexedDB and
// takes the page to the browser's full screen and back. window.tesserium reports the
// page's state: loading, running, ended or error, the number of shown frames, the exit
// code and the number of completed saves.

var Page = (function () {
  "use strict";

  var Kind = { key: 0, mouseDown: 1, mouseUp: 2, mouseMove: 3, settle: 4 };
  var status = { state: "loading", frames: 0, exitCode: null, saves: 0, error: null };
  window.tesserium = status;

  // Each frame is put at its own size on #frame, then drawn on #screen, whose backing store
  // is a whole multiple of it on each axis (nearest neighbour); the browser scales #screen
  // from there to its size on the page linearly. Every row and column of the frame thus
  // keeps one width on the screen, and edges stay crisp.
  var canvas = document.getElementById("screen");
  var controls = document.getElementById("controls");
  var fullScreenButton = document.getElementById("fullscreen");
  var frame = document.getElementById("frame");
  var frameContext = frame.getContext("2d");
  var context = canvas.getContext("2d");
  var image = frameContext.createImageData(640, 350);
  var output = [];

  function present() {
    context.imageSmoothingEnabled = false;
    context.drawImage(frame, 0, 0, canvas.width, canvas.height);
  }

  // The room above the controls, in device pixels, where the program lays the picture out
  // (applyLayout) as it starts and whenever the window's size may have changed.
  function room() {
    var ratio = window.devicePixelRatio || 1;
    return { width: Math.max(1, Math.floor(window.innerWidth * ratio)),
             height: Math.max(1, Math.floor((window.innerHeight - controls.offsetHeight - 8) * ratio)) };
  }
  function applyLayout(width, height, backingWidth, backingHeight) {
    var ratio = window.devicePixelRatio || 1;
    if (canvas.width !== backingWidth || canvas.height !== backingHeight) {
      canvas.width = backingWidth;  // clears the canvas: drawn again below
      canvas.height = backingHeight;
    }
    canvas.style.width = width / ratio + "px";
    canvas.style.height = height / ratio + "px";
    present();
  }

  function draw(pixels, shownFrame) {
    image.data.set(pixels);
    frameContext.putImageData(image, 0, 0);
    present();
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

  // The browser's full screen: the button enters and leaves it, a double-click enters it,
  // and Esc leaves it (the browser's own way out) without reaching the show.
  var EscapeAfterFullScreenMs = 500;
  var leftFullScreenAt = -Infinity;
  function inFullScreen() {
    return !!document.fullscreenElement;
  }
  function enterFullScreen() {
    var page = document.documentElement;
    if (inFullScreen() || !page.requestFullscreen) return;
    page.requestFullscreen().catch(function (error) {
      console.warn("Tesserium: no full screen: " + error);
    });
  }
  function leaveFullScreen() {
    if (inFullScreen()) document.exitFullscreen().catch(function () {});
  }
  fullScreenButton.addEventListener("click", function () {
    fullScreenButton.blur();
    if (inFullScreen()) leaveFullScreen(); else enterFullScreen();
  });
  document.addEventListener("fullscreenchange", function () {
    if (!inFullScreen()) leftFullScreenAt = performance.now();
    fullScreenButton.textContent = inFullScreen() ? "Leave full screen" : "Full screen";
  });
  // The Esc that leaves full screen, or comes just after the browser left it by itself.
  function leavingFullScreen(e) {
    if (e.key !== "Escape") return false;
    if (inFullScreen()) {
      leaveFullScreen();
      return true;
    }
    return performance.now() - leftFullScreenAt < EscapeAfterFullScreenMs;
  }

  // Input over the controls is the page's own, never the show's.
  function onControls(e) {
    return e.target instanceof Node && controls.contains(e.target);
  }

  var printScreenDown = false;
  window.addEventListener("keydown", function (e) {
    if (status.state === "ended" || status.state === "error") return;
    if (leavingFullScreen(e)) return;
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
    if (onControls(e)) return;
    queue({ kind: Kind.mouseMove, x: Math.round(e.clientX), y: Math.round(e.clientY) });
  });

  // A press is held back for DoubleClickMs: a second press of the same button within it
  // makes a double-click, which goes full screen, and neither press reaches the show;
  // otherwise the press goes to the show, and its release, when it came while the press
  // was held, ReleaseAfterMs later (the show reads the buttons once a frame).
  var DoubleClickMs = 400;
  var ReleaseAfterMs = 100;
  var held = null;  // { down, up, timer }
  var swallowRelease = -1;  // the button whose release belongs to a double-click
  function passHeld() {
    var press = held;
    held = null;
    clearTimeout(press.timer);
    queue(press.down);
    if (press.up !== null) setTimeout(function () { queue(press.up); }, ReleaseAfterMs);
  }
  window.addEventListener("mousedown", function (e) {
    if (onControls(e)) return;
    if (held !== null && held.down.button === e.button) {
      clearTimeout(held.timer);
      held = null;
      swallowRelease = e.button;
      enterFullScreen();
      return;
    }
    if (held !== null) passHeld();
    held = { down: { kind: Kind.mouseDown, button: e.button }, up: null, timer: setTimeout(passHeld, DoubleClickMs) };
  });
  window.addEventListener("mouseup", function (e) {
    if (e.button === swallowRelease) {
      swallowRelease = -1;
      return;
    }
    var up = { kind: Kind.mouseUp, button: e.button };
    if (held !== null && held.down.button === e.button && held.up === null) {
      held.up = up;
      return;
    }
    if (onControls(e)) return;
    queue(up);
  });
  window.addEventListener("contextmenu", function (e) {
    if (status.state !== "ended" && status.state !== "error") e.preventDefault();
  });
  function settle() {
    queue({ kind: Kind.settle });
  }
  window.addEventListener("focus", settle);
  window.addEventListener("resize", settle);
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

  return {
    events: events, draw: draw, wait: wait, tone: tone, persist: persist, mount: mount,
    ended: ended, showError: showError, output: output, status: status, room: room, applyLayout: applyLayout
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
