// Keys, the mouse and a gamepad used on the page, with no script, reach the program as on the PC:
// torus turns, carline's m switches the paint tank to manual (its trace shows it), teleop's and
// plgconv's text pages take the lines typed on the text screen, and paledit's saved palette can
// be downloaded.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { Clock, openSite, runNative } from './site.mjs';

let site;
before(async () => {
  site = await openSite();
});
after(() => site.close());

const started = (page) =>
  page.waitForFunction(() => window.talonPage && window.talonPage.firstGraphics !== null,
                       { polling: 20 });

// The pixels of the canvas that are not of its most common colour (the background).
function litPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = new Uint32Array(
      canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data.buffer);
    const counts = new Map();
    for (const pixel of data) counts.set(pixel, (counts.get(pixel) || 0) + 1);
    return data.length - Math.max(...counts.values());
  });
}

async function typeKeys(page, keys) {
  await page.focus('#screen');
  for (const key of keys) await page.keyboard.press(key);
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 300));

test('torus turns away from the tori and back with the keys typed', async () => {
  const shown = await site.run('torus.html', {
    during: async (page) => {
      await started(page);
      await typeKeys(page, ['x']);  // past the banner
      await settle();
      const ahead = await litPixels(page);
      await typeKeys(page, Array(18).fill('4'));  // 90 degrees to the left
      await settle();
      const aside = await litPixels(page);
      await typeKeys(page, Array(18).fill('6'));
      await settle();
      const back = await litPixels(page);
      // The inner tori tumble, so how much of the picture they cover changes from frame to frame;
      // turned aside, they are out of the picture.
      assert.ok(ahead > 4000 && aside < 100 && back > 4000, `${ahead} ${aside} ${back}`);
      await typeKeys(page, ['q']);
    },
  });
  assert.equal(shown.exitCode, 0);
  assert.match(shown.files['OUTPUT.LOG'].toString(), /Program terminated normally by user\r\n$/);
});

test('the mouse under pointer lock turns torus; F12 lets it go, a click takes it again', async () => {
  const shown = await site.run('torus.html', {
    before: (page) => page.setViewport({ width: 1200, height: 900 }),
    during: async (page) => {
      await started(page);
      await page.click('#screen');  // takes the mouse; the click is not passed on
      await typeKeys(page, ['x']);
      await settle();
      const locked = () => page.evaluate(() => document.pointerLockElement !== null);
      assert.ok(await locked(), 'the click took no pointer lock');
      const ahead = await litPixels(page);
      // 10 mickeys a degree: from the click at the canvas's middle, 45 degrees to the right in
      // all, kept level (the moves stay within the page, where the browser takes them).
      const box = await (await page.$('#screen')).boundingBox();
      const y = box.y + box.height / 2;
      await page.mouse.move(150, y);
      await page.mouse.move(1050, y, { steps: 30 });
      await settle();
      const aside = await litPixels(page);
      await typeKeys(page, ['F12']);
      assert.ok(!await locked(), 'F12 did not let the mouse go');
      await page.mouse.move(150, y, { steps: 30 });  // let go, the mouse turns nothing
      await settle();
      const still = await litPixels(page);
      await page.click('#screen');
      assert.ok(await locked(), 'the second click took no pointer lock');
      await page.mouse.move(1050, y);  // from the middle again: 90 degrees, then back to ahead
      await page.mouse.move(150, y, { steps: 30 });
      await settle();
      const back = await litPixels(page);
      assert.ok(ahead > 4000 && aside < 100 && still < 100 && back > 4000,
                `${ahead} ${aside} ${still} ${back}`);
      await typeKeys(page, ['q']);
    },
  });
  assert.equal(shown.exitCode, 0);
});

test('a gamepad connected at the start is the CyberMan: its right stick pans torus away',
     async () => {
  // The browser's Gamepad API as a pad would show it: at rest, then the right stick full left.
  const pad = { axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  const shown = await site.run('torus.html', {
    before: (page) => page.evaluateOnNewDocument((rest) => {
      window.testPad = { ...rest, connected: true, mapping: 'standard', id: 'test pad', index: 0 };
      navigator.getGamepads = () => [window.testPad];
    }, pad),
    during: async (page) => {
      await started(page);
      await typeKeys(page, ['x']);
      await settle();
      const ahead = await litPixels(page);
      // Panned at the stop, one degree a poll, until the tori are out of the picture.
      await page.evaluate(() => { window.testPad.axes[2] = -1; });
      await page.waitForFunction(() => {
        const canvas = document.getElementById('screen');
        const data = new Uint32Array(
          canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data.buffer);
        return data.every((pixel) => pixel === data[0]);
      }, { polling: 50, timeout: 20000 });
      await page.evaluate(() => { window.testPad.axes[2] = 0; });
      assert.ok(ahead > 4000, `${ahead}`);
      await typeKeys(page, ['q']);
    },
  });
  assert.equal(shown.exitCode, 0);
});

test('carline: m typed at the banner makes the trace of manual mode', async () => {
  const shown = await site.run(`carline.html?rate=0&trace=1&clock=${Clock}`, {
    during: async (page) => {
      await started(page);
      await typeKeys(page, ['m']);  // the banner's key is the first the program reads
      // Frames pass at the banner too, as it waits for its key.
      const typed = await page.evaluate(() => window.talonPage.frames());
      await page.waitForFunction((f) => window.talonPage.frames() > f + 4000, { polling: 20 },
                                 typed);
      await typeKeys(page, ['q']);
    },
  });
  assert.equal(shown.exitCode, 0, shown.messages.join('\n'));
  const env = { TALON_CLOCK: Clock, TALON_TRACE: '1' };
  const [manual, automatic] = await Promise.all([
    runNative('carline', '0 keys m\n30000 keys q\n', env),
    runNative('carline', '0 keys x\n30000 keys q\n', env)]);
  const trace = shown.files['TRACE.LOG'];
  const [m, a] = [manual.files['TRACE.LOG'], automatic.files['TRACE.LOG']];
  let apart = 0;
  while (m[apart] === a[apart]) ++apart;
  assert.ok(trace.length > apart, `the page's trace ends before manual and automatic part`);
  assert.ok(trace.equals(m.subarray(0, trace.length)), 'not the trace of manual mode');
});

test("teleop's text pages take the lines typed, then the arm is shown", async () => {
  const screens = [];
  const shown = await site.run('teleop.html', {
    during: async (page) => {
      for (let pageNumber = 0; pageNumber < 2; ++pageNumber) {
        await page.waitForFunction(
          (n) => window.talonPage.textScreen().filter((l) => l === 'Press ENTER to continue')
            .length > n, { polling: 20 }, pageNumber);
        screens.push(...await page.evaluate(() => window.talonPage.textScreen()));
        await typeKeys(page, ['Enter']);
      }
      await started(page);
      await typeKeys(page, ['q']);
    },
  });
  assert.equal(shown.exitCode, 0, shown.messages.join('\n'));
  const native = await runNative('teleop', '0 keys q\n', {}, '\n\n');
  for (const line of native.stdout.split('\n').map((l) => l.trimEnd()).filter((l) => l !== ''))
    assert.ok(screens.includes(line), `the text screen never showed "${line}"`);
});

test("plgconv's questions answered on the text screen (one mistyped) write the model", async () => {
  const shown = await site.run('plgconv.html', {
    during: async (page) => {
      const asked = (question) => page.waitForFunction(
        (q) => window.talonPage.textScreen().some((l) => l.startsWith(q)), { polling: 20 },
        question);
      await asked('PLG Input File');
      await typeKeys(page, ['c', 'u', 'b', 'x', 'Backspace', 'e', '.', 'p', 'l', 'g', 'Enter']);
      await asked('3D Output File');
      await page.keyboard.type('cube.3d\n');
      await asked('Scale Factor');
      await page.keyboard.type('2\n');
    },
  });
  assert.equal(shown.exitCode, 0, shown.messages.join('\n'));
  const native = await runNative('plgconv', null, {}, 'cube.plg\ncube.3d\n2\n');
  assert.equal(native.status, 0);
  assert.ok(shown.files['cube.3d'].equals(native.files['cube.3d']));
});

test("paledit's palette, changed with the keys and saved, downloads as headless saves it",
     async () => {
  const keys = 'RRRRRGGGB rrbbbGs';
  const shown = await site.run('paledit.html', {
    during: async (page) => {
      await started(page);
      await page.focus('#screen');
      await page.keyboard.type(keys);
      await typeKeys(page, ['q']);
    },
  });
  assert.equal(shown.exitCode, 0, shown.messages.join('\n'));
  const native = await runNative('paledit', `0 keys ${keys}q\n`);
  assert.ok(shown.files['pal_set.col'].equals(native.files['pal_set.col']));
});
