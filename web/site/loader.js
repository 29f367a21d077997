'use strict';
// Starts the game on the page: checks for WebGL 2, streams the wasm with a progress bar while
// emscripten's loader (barbershop.js) fetches the data, and swaps the loading screen for the game
// at its first frame, or for a message in plain words when it cannot run.
(async function () {
  const GAME_SCRIPT = 'barbershop.js';
  const WASM_FILE = 'barbershop.wasm';
  const DATA_FILE = 'barbershop.data';
  // Each file's size, written by scripts/web-site: a server that compresses sends the compressed
  // length, while the stream counts the bytes it unpacks.
  const EXPECTED_BYTES = {};
  // A build that never reports its first frame still gets its screen back this long after start.
  const FIRST_FRAME_GRACE_MS = 4000;

  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const bar = loading.querySelector('.bar');
  const fill = loading.querySelector('.fill');
  const statusLine = loading.querySelector('.status');
  const message = document.getElementById('message');

  let stopped = false;

  function showMessage(title, text, hints) {
    message.querySelector('h1').textContent = title;
    message.querySelector('.text').textContent = text;
    const list = message.querySelector('.hints');
    list.replaceChildren(
      ...hints.map((hint) => {
        const item = document.createElement('li');
        item.textContent = hint;
        return item;
      }),
    );
    message.querySelector('.reload').onclick = () => location.reload();
    loading.hidden = true;
    canvas.hidden = true;
    message.hidden = false;
  }

  // Whether the browser has WebGL 2, once checkWebGL2 has asked.
  let webGL2 = Promise.resolve(true);

  // The first failure is the one worth reading: an abort is followed by the error it throws.
  // Without WebGL 2 the game fails to make its context: the page then says what is missing.
  function fail(text) {
    if (stopped) return;
    stopped = true;
    console.error('the game stopped:', text);
    // A worker may be given what the page is not: the page itself is asked again.
    webGL2.then((has) => {
      if (!has || !hasWebGL2()) {
        showNoWebGL2();
        return;
      }
      showMessage('The game stopped', String(text || 'An unknown error stopped the game.'), [
        'Reload the page to start again; your progress is saved as you play.',
        'If it stops again, close other tabs and apps to free memory, or update the browser.',
      ]);
    });
  }

  function showNoWebGL2() {
    showMessage(
      'Barber Shop needs WebGL\u00a02',
      'The game draws its shop with WebGL 2, and this browser has it missing or turned off.',
      [
        'Update the browser: Chrome, Edge, Firefox and Samsung Internet have WebGL 2 on most ' +
          'phones, and Safari has it from iOS 15.',
        'Turn on hardware or graphics acceleration in the browser settings, then restart it.',
        'If WebGL was switched off (chrome://flags, about:config, or Safari’s advanced ' +
          'settings), switch it back on.',
        'Or open the game in another browser or on another device.',
      ],
    );
  }

  // Whether WebGL 2 is there, asked off the page's thread where the browser can (an
  // OffscreenCanvas in a worker): the first context waits for the browser's GPU process to
  // start, most of a second in a headless one, and the game's download and start go on
  // meanwhile. A worker's "no" is asked again on the page, where the game draws.
  function checkWebGL2() {
    if (typeof OffscreenCanvas !== 'function' || typeof Worker !== 'function')
      return Promise.resolve(hasWebGL2());
    return new Promise((resolve) => {
      const source =
        "let has = false; try { has = !!new OffscreenCanvas(1, 1).getContext('webgl2'); } " +
        'catch (error) {} postMessage(has);';
      let worker;
      try {
        worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
      } catch (error) {
        resolve(hasWebGL2());
        return;
      }
      worker.onmessage = (event) => {
        worker.terminate();
        resolve(event.data === true || hasWebGL2());
      };
      worker.onerror = () => {
        worker.terminate();
        resolve(hasWebGL2());
      };
    });
  }

  function hasWebGL2() {
    try {
      const gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return false;
      const loser = gl.getExtension('WEBGL_lose_context');
      if (loser) loser.loseContext();
      return true;
    } catch (error) {
      return false;
    }
  }

  // --- The loading bar: the bytes of the wasm and the data as they are unpacked.

  const downloads = {
    [WASM_FILE]: { loaded: 0, total: EXPECTED_BYTES[WASM_FILE] || 0 },
    [DATA_FILE]: { loaded: 0, total: EXPECTED_BYTES[DATA_FILE] || 0 },
  };
  let phase = 'Loading the shop…';

  function drawProgress() {
    if (stopped) return;
    const parts = Object.values(downloads);
    const known = parts.every((part) => part.total > 0);
    bar.classList.toggle('indeterminate', !known);
    if (known) {
      const whole = parts.reduce((sum, part) => sum + part.total, 0);
      const done = parts.reduce((sum, part) => sum + Math.min(part.loaded, part.total), 0);
      const percent = Math.floor((100 * done) / whole);
      fill.style.width = percent + '%';
      loading.setAttribute('aria-valuenow', String(percent));
      statusLine.textContent = phase + ' ' + percent + '%';
    } else {
      fill.style.width = '';
      loading.removeAttribute('aria-valuenow');
      const megabytes = parts.reduce((sum, part) => sum + part.loaded, 0) / 1048576;
      statusLine.textContent = phase + ' ' + megabytes.toFixed(1) + ' MB';
    }
  }

  function finishDownload(name) {
    const part = downloads[name];
    part.total = part.total || part.loaded || 1;
    part.loaded = part.total;
    drawProgress();
  }

  // A copy of the response whose body reports each chunk as it passes.
  function countingResponse(response, onBytes) {
    const reader = response.body.getReader();
    const body = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        onBytes(value.byteLength);
        controller.enqueue(value);
      },
      cancel(reason) {
        return reader.cancel(reason);
      },
    });
    return new Response(body, { headers: { 'Content-Type': 'application/wasm' } });
  }

  // Compiles while it downloads, so the code is ready about when its last byte arrives.
  async function compileWasm() {
    const response = await fetch(WASM_FILE);
    if (!response.ok) throw new Error(`${WASM_FILE} answered HTTP ${response.status}`);
    const part = downloads[WASM_FILE];
    if (!part.total && !response.headers.has('Content-Encoding')) {
      part.total = Number(response.headers.get('Content-Length')) || 0;
    }
    let module;
    if (response.body && WebAssembly.compileStreaming) {
      const counted = countingResponse(response, (bytes) => {
        part.loaded += bytes;
        drawProgress();
      });
      module = await WebAssembly.compileStreaming(counted);
    } else {
      module = await WebAssembly.compile(await response.arrayBuffer());
    }
    finishDownload(WASM_FILE);
    return module;
  }

  // emscripten's data loader reports "Downloading data... (loaded/total)", in unpacked bytes.
  function followStatus(text) {
    const bytes = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (!bytes) return;
    const part = downloads[DATA_FILE];
    part.loaded = Number(bytes[1]);
    part.total = Number(bytes[2]);
    drawProgress();
  }

  // --- Touches belong to the game: no zoom (Safari ignores user-scalable=no), scroll or menu.

  function keepGesturesInGame() {
    const inMessage = (event) => message.contains(event.target);
    const block = (event) => {
      if (!inMessage(event)) event.preventDefault();
    };
    for (const type of ['gesturestart', 'gesturechange', 'contextmenu']) {
      document.addEventListener(type, block);
    }
    document.addEventListener('touchmove', block, { passive: false });
  }

  // --- Offline: only a secure context (https, localhost, 127.0.0.1) may have a service worker.

  function registerServiceWorker() {
    if (!window.isSecureContext || !('serviceWorker' in navigator)) return;
    if (!/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker
      .register('sw.js')
      .catch((error) => console.warn('no offline copy of the game:', error));
  }

  let loadingDone = false;

  function finishLoading() {
    if (loadingDone || stopped) return;
    loadingDone = true;
    loading.classList.add('leaving');
    setTimeout(() => {
      loading.hidden = true;
    }, 400);
    canvas.focus();
    // After the game's own downloads, so caching the site does not slow its first start.
    registerServiceWorker();
  }

  function start(wasmModule) {
    wasmModule.catch((error) => fail(`The game's code did not load: ${error.message}`));

    window.Module = {
      canvas,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      setStatus: followStatus,
      instantiateWasm(imports, receiveInstance) {
        wasmModule
          .then(async (module) => receiveInstance(await WebAssembly.instantiate(module, imports), module))
          .catch((error) => fail(`The game's code could not start: ${error.message}`));
        return {};
      },
      onRuntimeInitialized: () => {
        finishDownload(DATA_FILE);
        phase = 'Opening the shop…';
        drawProgress();
        setTimeout(finishLoading, FIRST_FRAME_GRACE_MS);
      },
      onFirstFrame: finishLoading,
      showFatal: fail,
      onAbort: (what) => fail(`An error inside the game: ${what}`),
      onExit: (code) => {
        if (code !== 0) fail(`The game quit with code ${code}.`);
      },
    };

    const script = document.createElement('script');
    script.src = GAME_SCRIPT;
    script.onerror = () => fail(`${GAME_SCRIPT} did not load: check the connection and reload.`);
    document.body.appendChild(script);
  }

  window.addEventListener('error', (event) => {
    // emscripten leaves main() by throwing 'unwind' once the frame loop is running.
    if (event.error === 'unwind') return;
    fail(event.message || String(event.error));
  });
  window.addEventListener('unhandledrejection', (event) => {
    const reason = event.reason;
    if (reason === 'unwind') return;
    fail((reason && reason.message) || String(reason));
  });

  if (typeof WebAssembly !== 'object') {
    showMessage(
      'Barber Shop needs WebAssembly',
      'The game runs as WebAssembly, which this browser does not support or has turned off.',
      ['Update the browser, or open the game in a current Chrome, Firefox, Edge or Safari.'],
    );
    return;
  }

  // The game starts at once, and WebGL 2 is checked beside it: without it the game cannot make
  // its context, and the page says so instead of that failure.
  keepGesturesInGame();
  drawProgress();
  webGL2 = checkWebGL2();
  start(compileWasm());
  if (!(await webGL2) && !stopped) {
    stopped = true;
    showNoWebGL2();
  }
})();
