// A script run in the page gives what the same script gives headless: torus's and carline's
// pictures (the stored ones and the shots), carline's whole run's log and trace.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { Clock, golden, openSite, runNative, samePicture } from './site.mjs';

let site;
before(async () => {
  site = await openSite();
});
after(() => site.close());

// Every file both runs wrote is the same; the PNG shots show the same pixels.
function assertSameFiles(page, native) {
  assert.deepEqual(Object.keys(page.files).sort(), Object.keys(native.files).sort());
  for (const [name, bytes] of Object.entries(native.files)) {
    if (name.endsWith('.png')) assert.ok(samePicture(bytes, page.files[name]), name);
    else assert.ok(bytes.equals(page.files[name]), name);
  }
}

test('torus: flown with the keys, the pictures and the shot are those of the same script headless',
     async () => {
  const script = '0 keys x\n3 keys **+++++p\n15 keys /4p\n20 keys 8-p\n' +
                 '26 keys s**-------------p\n40 shot flown.png\n48 keys q\n';
  site.script('torus_keys.txt', script);
  const [page, native] = await Promise.all([
    site.run('torus.html?script=torus_keys.txt&rate=0'), runNative('torus', script)]);
  assert.equal(page.exitCode, 0, page.messages.join('\n'));
  assert.equal(native.status, 0, native.stderr);
  assertSameFiles(page, native);
  const stored = [['pic0.pcx', 'keys_flown.pcx'], ['pic1.pcx', 'keys_turned.pcx'],
                  ['pic2.pcx', 'keys_tilted.pcx'], ['pic3.pcx', 'keys_saved.pcx']];
  for (const [name, stored_name] of stored)
    assert.ok(page.files[name].equals(golden('torus', stored_name)), name);
  assert.deepEqual(page.messages, ['talon: exit code 0 (messages in /run/torus/OUTPUT.LOG)']);
});

test('torus: flown with the mouse and with the CyberMan, the pictures are the stored ones',
     async () => {
  const cases = [
    ['0 keys x\n3 move 20 -10\n5 keys p\n6 buttons 1\n36 buttons 0\n37 keys p\n38 buttons 3\n' +
     '39 move -300 200\n41 buttons 0\n42 keys p\n44 buttons 4\n45 buttons 0\n46 move 60 40\n' +
     '48 keys p\n49 shot pointer.png\n50 keys q\n',
     ['mouse_turned.pcx', 'mouse_flown.pcx', 'mouse_slid.pcx', 'mouse_pointer.pcx']],
    ['devices cyberman\n0 keys x\n3 pad 0 -3400 0 0 0 0\n13 pad 0 0 0 8191 0 0\n' +
     '14 pad 3600 0 8191 0 0 -8192\n15 pad 0 0 0 0 0 8190\n17 pad 0 0 0 0 0 0\n18 keys p\n' +
     '20 move 300 0\n22 keys p\n24 keys q\n',
     ['pad_flown.pcx', 'pad_mouse.pcx']],
  ];
  for (const [i, [script, stored]] of cases.entries()) {
    site.script(`torus_pointer${i}.txt`, script);
    const [page, native] = await Promise.all([
      site.run(`torus.html?script=torus_pointer${i}.txt&rate=0`), runNative('torus', script)]);
    assert.equal(page.exitCode, 0, page.messages.join('\n'));
    assertSameFiles(page, native);
    stored.forEach((name, k) => assert.ok(page.files[`pic${k}.pcx`].equals(golden('torus', name)),
                                          name));
  }
});

test('carline: the start and corner views at a busy moment are the stored ones', async () => {
  const script = '0 keys x\n5494 keys p\n5500 keys s\n5506 keys p\n5508 shot corner.png\n' +
                 '5510 keys q\n';
  site.script('carline_views.txt', script);
  const [page, native] = await Promise.all([
    site.run(`carline.html?script=carline_views.txt&rate=0&clock=${Clock}`),
    runNative('carline', script, { TALON_CLOCK: Clock })]);
  assert.equal(page.exitCode, 0, page.messages.join('\n'));
  assertSameFiles(page, native);
  assert.ok(page.files['pic0.pcx'].equals(golden('carline', 'start_view.pcx')));
  assert.ok(page.files['pic1.pcx'].equals(golden('carline', 'corner_view.pcx')));
});

test('carline: the whole run writes the stored log and, with ?trace=1, the trace of headless',
     async () => {
  const script = '0 keys x\n1 run-to-end\n';
  site.script('carline_full.txt', script);
  const [page, native] = await Promise.all([
    site.run(`carline.html?script=carline_full.txt&rate=0&trace=1&clock=${Clock}`,
             { timeout: 300000 }),
    runNative('carline', script, { TALON_CLOCK: Clock, TALON_TRACE: '1' })]);
  assert.equal(page.exitCode, 0, page.messages.join('\n'));
  assertSameFiles(page, native);
  assert.ok(page.files['OUTPUT.LOG'].equals(golden('carline', 'full_run.log')));
});
