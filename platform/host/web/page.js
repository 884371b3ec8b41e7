// The page around a program (built into PROGRAM.js ahead of the program itself): the host
// settings from the page's address, the input script fetched beside the page, the canvas with the
// card's picture or the 80x25 text screen, the keyboard, the mouse under pointer lock, a gamepad,
// the speaker's tone, the messages of the halt and a download link for each file the run wrote.
// web_host.cpp and host_imports.js are the program's side of it.
(function () {
  'use strict';

  const body = document.body;
  const program = body.dataset.program;
  const ownFiles = (body.dataset.files || '').split(' ').filter((name) => name !== '');
  const runFolder = '/run/' + program;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const messages = document.getElementById('messages');
  const downloads = document.getElementById('downloads');

  // What tests and benchmarks read: the exit code once the run is over; when the first picture
  // (the text screen's or the card's) and the first picture in graphics were shown and when the
  // run ended, in milliseconds since the page began to load; the frames shown.
  const state = {
    exitCode: null,
    firstPicture: null,
    firstGraphics: null,
    ended: null,
    frames: () => (running ? Module._talon_web_frames() : lastFrames),
    messages: [],
    files: [],
    textScreen: () => screenLines(),
  };
  window.talonPage = state;
  let running = false;
  let lastFrames = 0;

  // ---- Messages: standard error, line by line, as the terminal shows the halt line.
  let errorLine = [];
  function showMessage(line) {
    state.messages.push(line);
    messages.textContent += line + '\n';
  }
  function errorByte(byte) {
    if (byte === null || byte === 10) {
      if (byte === 10 || errorLine.length) showMessage(String.fromCharCode.apply(null, errorLine));
      errorLine = [];
    } else {
      errorLine.push(byte);
    }
  }

  // The end of a run: the exit code, and the files it wrote to download.
  function finish(code) {
    if (state.exitCode !== null) return;
    if (running) lastFrames = Module._talon_web_frames();
    running = false;
    if (errorLine.length) errorByte(null);
    state.exitCode = code;
    state.ended = performance.now();
    body.dataset.exitCode = String(code);
    offerFiles();
  }

  // A setting or script the page refuses before the program starts, as the program refuses one.
  function refusal(given) {
    for (const name of new Set(given.keys())) {
      if (!(name in Settings))
        return '?' + name + '= is no setting of the page (they are ?' +
               Object.keys(Settings).join('=, ?') + '=)';
      if (given.getAll(name).length > 1) return '?' + name + '= is given more than once';
    }
    const value = given.get('script');
    if (value === null) return null;
    // Only a file of this site: a script is the user's input, fetched from beside the page.
    const url = new URL(value, location.href);
    if (url.origin !== location.origin) return 'script ' + value + ': not on this site';
    const base = decodeURIComponent(url.pathname.split('/').pop());
    if (base === '' || base === '.' || base === '..' || base.includes('\\'))
      return 'script ' + value + ': names no file';
    if (ownFiles.includes(base))
      return 'script ' + value + ': ' + base + ' is one of the program\'s own files';
    scriptUrl = url;
    environment.TALON_SCRIPT = base;
    return null;
  }

  // ---- Settings: each address parameter stands for the host setting of the same name.
  const Settings = {
    script: 'TALON_SCRIPT', rate: 'TALON_RATE', clock: 'TALON_CLOCK', trace: 'TALON_TRACE',
    scale: 'TALON_SCALE',
  };
  const given = new URLSearchParams(location.search);
  const environment = { TALON_HOST: 'window' };
  let scriptUrl = null;
  given.forEach((value, name) => {
    if (name in Settings && name !== 'script') environment[Settings[name]] = value;
  });
  const refused = refusal(given);
  const scale = /^[0-9]+$/.test(given.get('scale') || '') ? Number(given.get('scale')) : 0;

  // ---- The canvas: 4:3 whatever its pixels, scaled to the page or by ?scale=.
  function fit() {
    let width = 320 * scale;
    if (scale < 1 || scale > 16) {
      const room = canvas.parentElement.getBoundingClientRect();
      width = Math.max(320, Math.min(room.width, (window.innerHeight - 24) * 4 / 3));
    }
    canvas.style.width = Math.floor(width) + 'px';
    canvas.style.height = Math.floor(width * 3 / 4) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  let image = null;
  function showPicture(pixels, width, height) {
    if (canvas.width !== width || canvas.height !== height || image === null ||
        image.width !== width || textShown) {
      canvas.width = width;
      canvas.height = height;
      image = context.createImageData(width, height);
    }
    textShown = false;
    // 0xFFRRGGBB words to the canvas's bytes R, G, B, A.
    const out = new Uint32Array(image.data.buffer);
    for (let i = 0; i < pixels.length; ++i) {
      const p = pixels[i];
      out[i] = (p & 0xFF00FF00) | ((p >>> 16) & 0xFF) | ((p & 0xFF) << 16);
    }
    context.putImageData(image, 0, 0);
    if (state.firstGraphics === null) state.firstGraphics = performance.now();
    if (state.firstPicture === null) state.firstPicture = state.firstGraphics;
  }

  // ---- The text screen: 80x25 characters of the BIOS font, grey on black, with a cursor.
  const Columns = 80, Rows = 25;
  const cells = new Uint8Array(Columns * Rows).fill(32);
  let row = 0, column = 0;
  let textShown = true;
  let textDirty = true;
  let font = null;

  function scroll() {
    cells.copyWithin(0, Columns);
    cells.fill(32, (Rows - 1) * Columns);
    row = Rows - 1;
  }
  function putByte(byte) {
    if (byte === null) return;
    if (byte === 10) {
      column = 0;
      if (++row === Rows) scroll();
    } else if (byte === 13) {
      column = 0;
    } else if (byte === 8) {
      if (column > 0) --column;
    } else if (byte === 9) {
      column = Math.min(Columns - 1, (column + 8) & ~7);
    } else if (byte !== 7) {
      if (column === Columns) {
        column = 0;
        if (++row === Rows) scroll();
      }
      cells[row * Columns + column++] = byte;
    }
    redrawText();
  }
  function screenLines() {
    const lines = [];
    for (let r = 0; r < Rows; ++r)
      lines.push(String.fromCharCode.apply(null, cells.subarray(r * Columns, (r + 1) * Columns))
        .trimEnd());
    return lines;
  }
  function drawText() {
    if (!textShown || !textDirty) return;
    if (font === null) {
      try {
        const at = Module._talon_web_font();
        font = HEAPU8.slice(at, at + 256 * 8);
      } catch (error) {
        return;  // the program is not loaded yet
      }
    }
    textDirty = false;
    if (canvas.width !== Columns * 8 || canvas.height !== Rows * 8 || image === null ||
        image.width !== Columns * 8) {
      canvas.width = Columns * 8;
      canvas.height = Rows * 8;
      image = context.createImageData(Columns * 8, Rows * 8);
    }
    const out = new Uint32Array(image.data.buffer);
    const cursor = lineWanted !== null && Math.floor(performance.now() / 400) % 2 === 0;
    for (let r = 0; r < Rows; ++r) {
      for (let c = 0; c < Columns; ++c) {
        const glyph = cells[r * Columns + c] * 8;
        for (let y = 0; y < 8; ++y) {
          let bits = font[glyph + y];
          if (cursor && r === row && c === column && y === 7) bits = 0xFF;
          const at = (r * 8 + y) * Columns * 8 + c * 8;
          for (let x = 0; x < 8; ++x) out[at + x] = bits & (0x80 >> x) ? 0xFFAAAAAA : 0xFF000000;
        }
      }
    }
    context.putImageData(image, 0, 0);
    if (state.firstPicture === null) state.firstPicture = performance.now();
  }
  function showText() {
    textShown = true;
    redrawText();
  }
  // The text screen is drawn at the browser's next frame after it changed (and while a line is
  // being typed, as its cursor blinks), not for every byte.
  let drawing = false;
  function redrawText() {
    textDirty = true;
    if (drawing || !textShown) return;
    drawing = true;
    requestAnimationFrame(() => {
      drawing = false;
      drawText();
    });
  }

  // ---- The program's waits: the browser's turn, then the program again.
  const channel = new MessageChannel();
  let afterTurn = null;
  channel.port1.onmessage = () => {
    const next = afterTurn;
    afterTurn = null;
    if (next) next();
  };
  let inputCame = false;
  let wakeOnInput = null;

  function wait(milliseconds, untilInput, wakeUp) {
    inputCame = false;
    let done = false;
    let timer = null;
    const resume = () => {
      if (done) return;
      done = true;
      if (timer !== null) clearTimeout(timer);
      wakeOnInput = null;
      readPad();
      wakeUp(inputCame ? 1 : 0);
    };
    if (untilInput) wakeOnInput = resume;
    if (milliseconds < 1) {
      afterTurn = resume;
      channel.port2.postMessage(0);
    } else {
      timer = setTimeout(resume, milliseconds);
    }
  }

  // Input for the machine: given at once, and a wait that ends on input ends.
  function give(deliver) {
    if (!running) return;
    deliver();
    inputCame = true;
    if (wakeOnInput) {
      const wake = wakeOnInput;
      wakeOnInput = null;
      afterTurn = wake;
      channel.port2.postMessage(0);
    }
  }

  // ---- A line typed on the text screen: echoed, Backspace rubs out, Enter ends it.
  let lineWanted = null;
  let line = [];
  let blinking = null;
  function readLine(size, done) {
    line = [];
    lineWanted = { size, done };
    blinking = setInterval(redrawText, 200);
    redrawText();
  }
  function typeInLine(event) {
    if (event.key === 'Enter' || event.code === 'NumpadEnter') {
      const done = lineWanted.done;
      lineWanted = null;
      clearInterval(blinking);
      putByte(13);
      putByte(10);
      done(new Uint8Array(line));
    } else if (event.key === 'Backspace') {
      if (line.length === 0) return;
      line.pop();
      putByte(8);
      putByte(32);
      putByte(8);
    } else if (event.key.length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey) {
      const code = event.key.charCodeAt(0);
      if (code < 32 || code > 126 || line.length >= lineWanted.size - 1) return;
      line.push(code);
      putByte(code);
    }
  }

  // ---- The keyboard: the DOS keys the window host gives.
  const Release_key = 'F12';  // lets the mouse go, as in the window
  const Keypad = {
    Numpad0: '0', Numpad1: '1', Numpad2: '2', Numpad3: '3', Numpad4: '4', Numpad5: '5',
    Numpad6: '6', Numpad7: '7', Numpad8: '8', Numpad9: '9', NumpadAdd: '+',
    NumpadSubtract: '-', NumpadMultiply: '*', NumpadDivide: '/', NumpadDecimal: '.',
  };
  // Keys that arrive as 0 and then their scan code.
  const Extended = {
    F1: 0x3B, F2: 0x3C, F3: 0x3D, F4: 0x3E, F5: 0x3F, F6: 0x40, F7: 0x41, F8: 0x42, F9: 0x43,
    F10: 0x44, F11: 0x85, Home: 0x47, ArrowUp: 0x48, PageUp: 0x49, ArrowLeft: 0x4B,
    ArrowRight: 0x4D, End: 0x4F, ArrowDown: 0x50, PageDown: 0x51, Insert: 0x52, Delete: 0x53,
  };
  const Plain = { Enter: 13, NumpadEnter: 13, Escape: 27, Backspace: 8, Tab: 9 };

  // The bytes a key gives the keyboard buffer, or null for a key the machine does not have.
  function dosKey(event) {
    if (event.code in Keypad) return [Keypad[event.code].charCodeAt(0)];  // whatever Num Lock
    if (event.code in Extended) return [0, Extended[event.code]];
    if (event.code in Plain) return [Plain[event.code]];
    if (event.key in Plain) return [Plain[event.key]];
    if (event.ctrlKey && !event.altKey && !event.metaKey && /^[a-zA-Z]$/.test(event.key))
      return [event.key.toLowerCase().charCodeAt(0) - 96];
    if (event.ctrlKey || event.altKey || event.metaKey || event.key.length !== 1) return null;
    const code = event.key.charCodeAt(0);
    return code >= 32 && code <= 126 ? [code] : null;
  }

  canvas.addEventListener('keydown', (event) => {
    startSound();
    if (event.code === Release_key) {
      document.exitPointerLock();
      event.preventDefault();
      return;
    }
    if (lineWanted !== null) {
      event.preventDefault();
      typeInLine(event);
      return;
    }
    const bytes = dosKey(event);
    if (bytes === null) return;
    event.preventDefault();
    give(() => bytes.forEach((byte) => Module._talon_web_key(byte)));
  });

  // ---- The mouse: under pointer lock its motion and buttons are the driver's. The lock is asked
  // of the document itself: its change event comes a task later than the lock, and the moves made
  // in between would be lost.
  const locked = () => document.pointerLockElement === canvas;
  let buttons = 0;
  const Button_bits = [1, 4, 2];  // left, middle, right
  function sendButtons() {
    give(() => Module._talon_web_mouse_buttons(buttons));
  }
  canvas.addEventListener('mousedown', (event) => {
    startSound();
    event.preventDefault();
    canvas.focus();
    if (!locked()) {
      // The click that takes the mouse is not passed on.
      if (canvas.requestPointerLock) canvas.requestPointerLock();
      return;
    }
    buttons |= Button_bits[event.button] || 0;
    sendButtons();
  });
  canvas.addEventListener('mouseup', (event) => {
    if (!locked()) return;
    buttons &= ~(Button_bits[event.button] || 0);
    sendButtons();
  });
  canvas.addEventListener('mousemove', (event) => {
    if (!locked() || (event.movementX === 0 && event.movementY === 0)) return;
    give(() => Module._talon_web_mouse_move(event.movementX, event.movementY));
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  document.addEventListener('pointerlockchange', () => {
    if (!locked() && buttons !== 0) {
      buttons = 0;
      sendButtons();
    }
  });
  canvas.addEventListener('blur', () => {
    if (locked()) document.exitPointerLock();
  });

  // ---- A gamepad as the CyberMan, read at each of the browser's turns.
  let padConnected = false;
  let lastPad = '';
  function readPad() {
    if (!running || !navigator.getGamepads) return;
    const pad = Array.from(navigator.getGamepads()).find((p) => p && p.connected);
    if (Boolean(pad) !== padConnected) {
      padConnected = Boolean(pad);
      lastPad = '';
      Module._talon_web_pad_connected(padConnected ? 1 : 0);
    }
    if (!pad) return;
    const stick = (i) => Math.max(-32768, Math.min(32767, Math.round((pad.axes[i] || 0) * 32767)));
    const trigger = (i) => Math.round((pad.buttons[i] ? pad.buttons[i].value : 0) * 32767);
    const pressed = (i) => Boolean(pad.buttons[i] && pad.buttons[i].pressed);
    const now = [stick(0), stick(1), stick(2), stick(3), trigger(6), trigger(7),
                 (pressed(0) ? 1 : 0) | (pressed(1) ? 2 : 0) | (pressed(3) ? 4 : 0)];
    const key = now.join(' ');
    if (key === lastPad) return;
    lastPad = key;
    Module._talon_web_pad.apply(null, now);
    inputCame = true;
  }

  // ---- The speaker: a square wave, once the page may make a sound (after a key or a click).
  let audio = null, oscillator = null, volume = null, hertz = 0;
  function tone(frequency) {
    hertz = frequency;
    if (audio === null) return;
    if (frequency > 0) oscillator.frequency.setValueAtTime(frequency, audio.currentTime);
    volume.gain.setValueAtTime(frequency > 0 ? 0.05 : 0, audio.currentTime);
  }
  function startSound() {
    if (audio !== null || !window.AudioContext) return;
    audio = new AudioContext();
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    volume = audio.createGain();
    volume.gain.value = 0;
    oscillator.connect(volume).connect(audio.destination);
    oscillator.start();
    tone(hertz);
  }

  // ---- The files the run wrote, to download once it is over.
  let before = new Map();
  function folderFiles() {
    const files = new Map();
    for (const name of FS.readdir(runFolder)) {
      const path = runFolder + '/' + name;
      const node = FS.stat(path);
      if (FS.isFile(node.mode)) files.set(name, node.mtime.getTime());
    }
    return files;
  }
  function offerFiles() {
    let files;
    try {
      files = folderFiles();
    } catch (error) {
      return;  // the program never started: it wrote nothing
    }
    files.forEach((written, name) => {
      if (before.get(name) === written) return;
      const data = FS.readFile(runFolder + '/' + name);
      const link = document.createElement('a');
      link.download = name;
      link.href = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
      link.textContent = name;
      const item = document.createElement('li');
      item.append(link, ' (' + data.length + ' bytes)');
      downloads.append(item);
      state.files.push(name);
    });
    downloads.hidden = state.files.length === 0;
  }

  // ---- The module: its folder, its settings and its script, then the run.
  Module.talonPage = { showPicture, showText, wait, readLine, tone };
  Module.stdin = () => null;
  Module.stdout = putByte;
  Module.stderr = errorByte;
  Module.onExit = finish;
  Module.onAbort = (what) => {
    showMessage('talon: the program stopped: ' + what);
    finish(134);
  };
  Module.preRun = Module.preRun || [];
  if (refused !== null) {
    showMessage('talon: ' + refused);
    finish(2);
    Module.preRun.push(() => addRunDependency('talon-refused'));  // it never starts
    return;
  }
  Module.preRun.push(() => {
    FS.mkdirTree(runFolder);
    FS.chdir(runFolder);
    Object.assign(ENV, environment);
    if (scriptUrl === null) return;
    // A script that cannot be fetched is left out: the host refuses it, naming it.
    addRunDependency('talon-script');
    fetch(scriptUrl)
      .then((response) => (response.ok ? response.arrayBuffer() : null))
      .catch(() => null)
      .then((data) => {
        if (data !== null) FS.writeFile(environment.TALON_SCRIPT, new Uint8Array(data));
        removeRunDependency('talon-script');
      });
  });
  // Once every file is in place and just before the program starts: what it finds there.
  Module.monitorRunDependencies = (left) => {
    try {
      if (left === 0) before = folderFiles();
    } catch (error) {
      // Before the files: the folder is made when the data come.
    }
  };
  // Just before main: a gamepad already connected is the CyberMan from the start, as a game
  // controller is in the window.
  Module.onRuntimeInitialized = () => {
    running = state.exitCode === null;
    readPad();
  };
  // An exit ends the program by unwinding it: that is no error of the page.
  window.addEventListener('error', (event) => {
    if (event.error && event.error.name === 'ExitStatus') event.preventDefault();
  });
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });
  canvas.focus();
})();
