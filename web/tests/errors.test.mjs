// What a run refused or failed shows on the page: the line the terminal shows, and the exit code;
// none of them leaves the page waiting.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openSite, runNative } from './site.mjs';

let site;
before(async () => {
  site = await openSite();
});
after(() => site.close());

const Timeout = { timeout: 30000 };

test('a refused script or setting shows the halt line of headless and exit code 2', async () => {
  const bad = { name: 'bad.txt', text: '0 keys x\n5 jump\n' };
  site.script(bad.name, bad.text);
  const cases = [
    ['torus.html?script=bad.txt', bad, {}],
    ['torus.html?script=none.txt', { name: 'none.txt' }, {}],
    ['torus.html?rate=fast', null, { TALON_RATE: 'fast' }],
    ['carline.html?clock=1994-02-30T00:00:00', null, { TALON_CLOCK: '1994-02-30T00:00:00' }],
    ['torus.html?trace=yes', null, { TALON_TRACE: 'yes' }],
  ];
  for (const [address, script, env] of cases) {
    const program = address.split('.')[0];
    const native = await runNative(program, script, env);
    const shown = await site.run(address, Timeout);
    assert.equal(native.status, 2, address);
    assert.equal(shown.exitCode, 2, address);
    assert.deepEqual(shown.messages, native.stderr.trimEnd().split('\n'), address);
    assert.match(shown.shown, new RegExp(shown.messages[0].replace(/[.*+?^${}()|[\]\\]/g, '\\$&')));
  }
});

test('the page refuses what is no setting of it and a script from elsewhere', async () => {
  const cases = [
    ['torus.html?speed=2', /^talon: \?speed= is no setting of the page/],
    ['torus.html?rate=1&rate=2', /^talon: \?rate= is given more than once$/],
    ['torus.html?script=http://example.invalid/fly.txt', /^talon: script .*: not on this site$/],
    ['torus.html?script=torus.3d', /^talon: script torus.3d: torus.3d is one of the program's own/],
  ];
  for (const [address, message] of cases) {
    const shown = await site.run(address, Timeout);
    assert.equal(shown.exitCode, 2, address);
    assert.equal(shown.messages.length, 1, address);
    assert.match(shown.messages[0], message, address);
    assert.deepEqual(Object.keys(shown.files), [], address);
  }
});

test("a program's run-time error shows its report, the halt line and the exit code", async () => {
  // paledit's l with no pal_set.col to load.
  const native = await runNative('paledit', '0 keys l\n');
  site.script('load.txt', '0 keys l\n');
  const shown = await site.run('paledit.html?script=load.txt', Timeout);
  assert.equal(shown.exitCode, native.status);
  assert.equal(shown.exitCode, 2);
  assert.deepEqual(shown.messages, native.stderr.trimEnd().split('\n'));
  assert.match(shown.messages[0], /^talon: exit code 2: Runtime error 2: file not found/);
});
