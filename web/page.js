// The page's side of the game: the canvas's size, the pack's progress bar, pointer and keys,
// the page's visibility, the first touch's sound, and the saved game in IndexedDB. The game
// (pellmore.js) calls the Module.web* functions below and exports _web_*.
'use strict';

var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  var canvas = document.getElementById('canvas');
  var progress = document.getElementById('progress');
  var bar = document.getElementById('bar');
  var query = new URLSearchParams(location.search);
  var started = false;  // the game is running and takes input

  // The pack is mounted at /pack by pack.js, the saved game lives in /data.
  var args = ['--assets', '/pack', '--data-dir', '/data'];
  // For tests and measurements: ?trace writes /trace.jsonl, ?seed=N fixes the random draws.
  if (query.has('trace')) args.push('--trace', '/trace.jsonl');
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  // ?fixed: every frame a sixtieth of a second of game time, as a script plays it; ?hold=N:
  // stop after N frames (the game's picture of that moment stays on the canvas).
  // ?script=TEXT: a scripted session (its shots in /shots), for measurements; it runs to its
  // end before the page shows anything.
  if (query.has('script')) args.push('--script', '/script.txt', '--shots', '/shots');
  if (query.has('frame')) args.push('--frame-size', query.get('frame'));
  Module.webFixedStep = query.has('fixed');
  Module.webHoldAt = Number(query.get('hold')) || 0;
  Module.webHeld = function () { Module.heldAt = performance.now(); };
  Module.arguments = args;
  Module.canvas = canvas;
  Module.pageLoadedAt = 0;

  // ---- the pack's progress --------------------------------------------------------------
  // pack.js reports "Downloading data... (LOADED/TOTAL)" as it fetches the pack.
  Module.setStatus = function (text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m && Number(m[2]) > 0) bar.style.width = (100 * Number(m[1]) / Number(m[2])) + '%';
  };
  Module.webFirstFrame = function () {
    progress.hidden = true;
    Module.firstFrameAt = performance.now();
  };
  Module.webStarted = function () { started = true; };
  // The game ended (the title's back key): input has nowhere to go.
  Module.webEnded = function () { started = false; Module.ended = true; };

  // ---- the canvas: the window's size in device pixels -----------------------------------
  Module.webCanvasSize = function () {
    var dpr = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    var h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    return [w, h];
  };
  var ctx = null, image = null;
  // The game's picture (RGBA bytes, opaque) at X Y, black bands around it.
  Module.webPresent = function (pixels, w, h, x, y) {
    if (!ctx) ctx = canvas.getContext('2d', { alpha: false });
    if (!image || image.width !== w || image.height !== h) image = ctx.createImageData(w, h);
    image.data.set(pixels);
    ctx.fillStyle = '#000';
    if (y > 0) ctx.fillRect(0, 0, canvas.width, y);
    if (y + h < canvas.height) ctx.fillRect(0, y + h, canvas.width, canvas.height - y - h);
    if (x > 0) ctx.fillRect(0, y, x, h);
    if (x + w < canvas.width) ctx.fillRect(x + w, y, canvas.width - x - w, h);
    ctx.putImageData(image, x, y);
  };

  // ---- input: the first finger (or the mouse's left button) only ------------------------
  var finger = null;
  function toCanvas(e) {
    var r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / Math.max(1, r.width),
      (e.clientY - r.top) * canvas.height / Math.max(1, r.height)];
  }
  function pointer(kind, e) {
    var p = toCanvas(e);
    Module._web_pointer(kind, p[0], p[1]);
  }
  canvas.addEventListener('pointerdown', function (e) {
    unlockAudio();
    e.preventDefault();
    if (!started || finger !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
    finger = e.pointerId;
    canvas.setPointerCapture(e.pointerId);
    pointer(0, e);
  });
  canvas.addEventListener('pointermove', function (e) {
    if (e.pointerId === finger) pointer(1, e);
  });
  function lift(e) {
    if (e.pointerId !== finger) return;
    finger = null;
    pointer(2, e);
  }
  canvas.addEventListener('pointerup', lift);
  canvas.addEventListener('pointercancel', lift);
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // Escape and Backspace are the phone's back key; F11 or Alt+Enter the fullscreen switch.
  function key(e, down) {
    if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      if (down && !e.repeat) Module.webFullscreen();
      return;
    }
    if (e.key !== 'Escape' && e.key !== 'Backspace') return;
    e.preventDefault();
    if (started && !e.repeat) Module._web_key(down ? 1 : 0);
  }
  window.addEventListener('keydown', function (e) { unlockAudio(); key(e, true); });
  window.addEventListener('keyup', function (e) { key(e, false); });
  Module.webFullscreen = function () {
    if (document.fullscreenElement) return document.exitFullscreen();
    var el = document.documentElement;
    return el.requestFullscreen ? el.requestFullscreen() : Promise.resolve();
  };

  // ---- lifecycle and sound ---------------------------------------------------------------
  // A hidden page is the background: the game pauses its sound and its frames stop.
  document.addEventListener('visibilitychange', function () {
    if (started) Module._web_visible(document.hidden ? 0 : 1);
  });
  // The browser lets sound start only from a touch or a key: the first one resumes it.
  function unlockAudio() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended')
      sdl.audioContext.resume();
  }

  // ---- the saved game: /data's files kept in IndexedDB -----------------------------------
  var db = null, refused = false, pending = 0;
  function refuse(why) {
    if (refused) return;
    refused = true;
    db = null;
    console.warn('pellmore: this browser keeps no saved game (' + why + '); playing in memory only');
  }
  function openStorage(done) {
    var req;
    try {
      req = indexedDB.open('pellmore', 1);
    } catch (e) {
      refuse(e && e.message || e);
      return done();
    }
    req.onupgradeneeded = function () { req.result.createObjectStore('files'); };
    req.onsuccess = function () { db = req.result; done(); };
    req.onerror = function () { refuse(req.error && req.error.message || 'refused'); done(); };
  }
  // Puts every kept file back into /data before the game opens its store.
  function restore(done) {
    Module.FS.mkdirTree('/data');
    if (!db) return done();
    var tx;
    try {
      tx = db.transaction('files', 'readonly');
    } catch (e) {
      refuse(e && e.message || e);
      return done();
    }
    tx.objectStore('files').openCursor().onsuccess = function (ev) {
      var c = ev.target.result;
      if (!c) return;
      var path = String(c.key);
      Module.FS.mkdirTree(path.substring(0, path.lastIndexOf('/')) || '/');
      Module.FS.writeFile(path, new Uint8Array(c.value));
      c.continue();
    };
    tx.oncomplete = function () { done(); };
    tx.onerror = tx.onabort = function () { refuse(tx.error && tx.error.message || 'unreadable'); done(); };
  }
  // Called by the store after each flush: the bytes are read now, and IndexedDB runs
  // read-write transactions on one store in the order they were made, so copies land in order.
  Module.webKeepFile = function (path) {
    if (!db) return;
    var bytes = null;
    try {
      bytes = Module.FS.readFile(path);
    } catch (e) { /* gone: forgotten below */ }
    try {
      var tx = db.transaction('files', 'readwrite');
      var files = tx.objectStore('files');
      if (bytes) files.put(bytes, path); else files.delete(path);
      ++pending;
      tx.oncomplete = function () { --pending; };
      tx.onerror = tx.onabort = function () {
        --pending;
        refuse(tx.error && tx.error.message || 'write refused');
      };
    } catch (e) {
      refuse(e && e.message || e);
    }
  };
  Module.webSavesPending = function () { return pending; };

  // ---- for tests: where to tap, in the page's CSS pixels ---------------------------------
  function cssPoint(call) {
    var out = Module._malloc(8);
    try {
      if (!call(out)) return null;
      var k = canvas.clientWidth / Math.max(1, canvas.width);
      var r = canvas.getBoundingClientRect();
      return { x: r.left + Module.getValue(out, 'float') * k,
        y: r.top + Module.getValue(out + 4, 'float') * k };
    } finally {
      Module._free(out);
    }
  }
  // The centre of the N-th visible sprite showing PICTURE (null: none on screen).
  Module.webWhereSprite = function (picture, nth) {
    return cssPoint(function (out) {
      return Module.ccall('web_sprite', 'number', ['string', 'number', 'number'],
        [picture, nth || 1, out]);
    });
  };
  // A point of the running screen's layer, as a script's tap-layer gives it.
  Module.webWhereInLayer = function (x, y) {
    return cssPoint(function (out) { return Module._web_layer_point(x, y, out); });
  };
  Module.webTrace = function () {
    try { return Module.FS.readFile('/trace.jsonl', { encoding: 'utf8' }); } catch (e) { return ''; }
  };

  Module.preRun = (Module.preRun || []).concat([function () {
    if (query.has('script')) Module.FS.writeFile('/script.txt', query.get('script'));
    Module.addRunDependency('pellmore-storage');
    openStorage(function () {
      restore(function () { Module.removeRunDependency('pellmore-storage'); });
    });
  }]);

  // ---- what the phone's Java side answers ------------------------------------------------
  // The game's calls to its Java side, by the same class and method names, after the game
  // has answered them itself (its simulated overlays); a web ads or analytics library plugs
  // in by replacing a method. Every call is kept in `calls`.
  var side = window.pellmoreSide = { calls: [] };
  ['VelloraBridge', 'AdmobManager', 'PellmoreActivity'].forEach(function (cls) { side[cls] = {}; });
  ['bannerAdTop', 'bannerAdBottom', 'hideBanner', 'bannerHeight', 'showRectangleBanner',
    'rectangleBannerHide', 'interstitialAd', 'moreApps', 'ShowAlertAD', 'isAlertLoaded',
    'IconAdShow', 'isIconLoaded', 'showIconAd'].forEach(function (m) {
    side.VelloraBridge[m] = function () {};
  });
  ['ShowInterstitialAd', 'ShowRewardedVideo', 'ShowRewardedInterstitial', 'GetBannerHeight',
    'HideBannerAd', 'ShowBannerAd', 'HideRectBannerAd', 'ShowRectBannerAd'].forEach(function (m) {
    side.AdmobManager[m] = function () {};
  });
  side.PellmoreActivity.firebase_event = function () {};
  Module.webJavaCall = function (cls, method, argsJson) {
    var args = JSON.parse(argsJson);
    side.calls.push({ cls: cls, method: method, args: args });
    if (side.calls.length > 1000) side.calls.shift();
    var short = cls.substring(cls.lastIndexOf('/') + 1);
    var fn = side[short] && side[short][method];
    if (typeof fn === 'function') {
      try { fn.apply(side[short], args); } catch (e) { console.error(e); }
    }
  };
})();
