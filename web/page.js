// The page's loader: prepares what the game needs before main() runs and
// bridges the browser's events to it.
//
//  - the data folder /data/ is IndexedDB (IDBFS), loaded before the first
//    read; a browser that refuses storage leaves it in memory
//  - settings: stonewarden.ini beside the page (--config), then the page
//    address's query (?lang=cn&main_host=...&battle=3:1) as STONEWARDEN_*
//    variables, which come after the file
//  - the CJK fallback font (fonts/wqy-zenhei.ttc) is not packed: it is
//    fetched before the start when the game is set to Chinese, else when a
//    text first needs a Chinese glyph or in the background a second after
//    the start (?cjk_font_delay=SECONDS sets that delay), whichever comes
//    first; Module.swFontWhy says which
//  - the loading bar follows the packed assets' download
//  - visibilitychange is the app's background and foreground; the
//    browser's back gesture is the back key
//  - the start's stages as performance marks ("stonewarden-NAME") and in
//    window.stonewardenTimes (ms since the navigation): storage (the data
//    folder loaded), runtime (the code compiled and the packed assets
//    unpacked: main() runs), first-scene, menu (the game's main menu)
'use strict';
(function () {
  const bar = document.getElementById('bar');
  const status = document.getElementById('status');
  const query = new URLSearchParams(location.search);
  const args = [];
  const hosts = { main_host: 'net.main_host', ad_host: 'net.ad_host', log_host: 'net.log_host' };
  const cjkFont = 'fonts/wqy-zenhei.ttc';
  const cjkPath = '/usr/share/fonts/wqy-zenhei.ttc';
  let started = false;
  let runtimeReady = false;  // the game's code runs (main() may be under way)
  let cjkLoading = null;
  const cjkDelay = Number(query.get('cjk_font_delay') || 1);

  const times = window.stonewardenTimes = {};
  function mark(name) {
    times[name] = performance.now();
    if (performance.mark) performance.mark('stonewarden-' + name);
  }

  function progress(share, text) {
    bar.style.width = Math.round(Math.max(0, Math.min(1, share)) * 100) + '%';
    if (text) status.textContent = text;
  }

  // The query's settings; `battle` is the command line's, `test` and
  // `bench` are the page's own modes.
  function querySettings(env) {
    for (const [key, value] of query) {
      if (key === 'battle') { args.push('--battle', value); continue; }
      if (key === 'test' || key === 'bench' || key === 'cjk_font_delay') continue;
      const name = hosts[key] || key;
      if (!/^[a-z0-9_.-]+$/i.test(name)) continue;
      env['STONEWARDEN_' + name.toUpperCase().replace(/[.-]/g, '_')] = value;
    }
  }

  function fetchFont(why, onProgress) {
    if (!cjkLoading) {
      Module.swFontWhy = why;
      cjkLoading = fetch(cjkFont).then(async function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        const total = Number(response.headers.get('Content-Length')) || 0;
        const reader = response.body.getReader();
        const parts = [];
        let got = 0;
        for (;;) {
          const piece = await reader.read();
          if (piece.done) break;
          parts.push(piece.value);
          got += piece.value.length;
          if (onProgress && total) onProgress(got / total);
        }
        const bytes = new Uint8Array(got);
        let at = 0;
        for (const p of parts) { bytes.set(p, at); at += p.length; }
        FS.writeFile(cjkPath, bytes);
        Module.swFontArrived = true;
        if (runtimeReady) Module._sw_web_fonts_arrived();
      });
    }
    return cjkLoading;
  }

  function prepare() {
    ENV.STONEWARDEN_DATA_DIR = '/data/';
    ENV.STONEWARDEN_ASSETS = '/assets';
    ENV.SDL_VIDEODRIVER = 'emscripten';
    // The test's pictures are compared with the Linux build's offscreen
    // ones, which scale textures unfiltered (SDL takes the variable over
    // the window's "linear").
    if (query.get('test')) ENV.SDL_RENDER_SCALE_QUALITY = 'nearest';
    querySettings(ENV);

    // The data folder, from IndexedDB.
    FS.mkdir('/data');
    addRunDependency('sw-storage');
    let storageDone = false;
    const storageReady = function (lasts) {
      if (storageDone) return;
      storageDone = true;
      mark('storage');
      Module.swStorageLasts = lasts;
      removeRunDependency('sw-storage');
    };
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, '/data');
      FS.syncfs(true, function (err) {
        if (err) {
          console.warn('stonewarden: IndexedDB refused, progress will not last', err);
          try { FS.unmount('/data'); } catch (e) { /* stays mounted, unsynced */ }
        }
        storageReady(!err);
      });
    } catch (e) {
      console.warn('stonewarden: no lasting storage', e);
      storageReady(false);
    }

    // The settings file beside the page, then the font it may ask for.
    addRunDependency('sw-settings');
    fetch('stonewarden.ini', { cache: 'no-store' })
      .then(function (r) { return r.ok ? r.text() : null; })
      .catch(function () { return null; })
      .then(function (text) {
        let lang = query.get('lang');
        if (text !== null) {
          FS.mkdir('/page');
          FS.writeFile('/page/stonewarden.ini', text);
          args.push('--config', '/page/stonewarden.ini');
          const m = /^\s*lang\s*=\s*(\w+)/m.exec(text);
          if (!lang && m) lang = m[1];
        }
        if (lang !== 'cn') return null;
        progress(0, 'Loading the Chinese font…');
        return fetchFont('chinese', function (share) { progress(share); }).catch(function (e) {
          console.warn('stonewarden: the Chinese font could not be loaded', e);
        });
      })
      .then(function () { removeRunDependency('sw-settings'); });

    // The browser's back gesture: one extra history entry catches it.
    history.pushState({ stonewarden: true }, '');
    addEventListener('popstate', function () {
      if (started) Module._sw_web_back();
      history.pushState({ stonewarden: true }, '');
    });
    document.addEventListener('visibilitychange', function () {
      if (started) Module._sw_web_visibility(document.visibilityState === 'hidden' ? 1 : 0);
    });
  }

  // Bench mode: the intervals between animation frames over ten seconds,
  // after two to settle, in window.stonewardenBench (milliseconds).
  function measureFrames() {
    const times = [];
    const from = performance.now() + 2000;
    const until = from + 10000;
    function tick(t) {
      if (t >= from) times.push(t);
      if (t < until) { requestAnimationFrame(tick); return; }
      const gaps = [];
      for (let i = 1; i < times.length; ++i) gaps.push(times[i] - times[i - 1]);
      gaps.sort(function (a, b) { return a - b; });
      const at = function (q) { return gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))]; };
      window.stonewardenBench = { frames: gaps.length, median: at(0.5), p99: at(0.99), max: gaps[gaps.length - 1] };
      console.log('stonewarden bench: ' + JSON.stringify(window.stonewardenBench));
    }
    requestAnimationFrame(tick);
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    preRun: [prepare],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    swStorageLasts: false,
    onRuntimeInitialized: function () { runtimeReady = true; mark('runtime'); },
    // Emscripten reports the packed file's download as "... (done/total)".
    setStatus: function (text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) progress(Number(m[1]) / Number(m[2]), 'Loading Stone Warden…');
    },
    // The game calls this when a text needs a glyph no packed font has.
    swNeedFonts: function () {
      fetchFont('needed', null).catch(function (e) {
        console.warn('stonewarden: the Chinese font could not be loaded', e);
      });
    },
    // The game calls this when a new scene runs, with its screen's kind.
    swScreen: function (kind) { if (kind === 'MenuLayer' && times.menu === undefined) mark('menu'); },
    // The game calls this when its first scene runs.
    swStarted: function () {
      started = true;
      mark('first-scene');
      window.stonewardenReady = true;
      document.getElementById('loading').style.display = 'none';
      Module.canvas.focus();
      // The CJK font in the background, for players' names and Chinese text.
      setTimeout(function () { fetchFont('background', null).catch(function () {}); }, cjkDelay * 1000);
      if (query.get('bench')) measureFrames();
    },
  };
})();
