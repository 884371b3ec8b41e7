// The site: its index lists every program with its picture, and each program's page starts it.
// A screenshot of each page goes to build-web/screenshots/, to look at.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { openSite, programs, top } from './site.mjs';

let site;
before(async () => {
  site = await openSite();
});
after(() => site.close());

const screenshots = path.join(top, 'build-web', 'screenshots');

test('the index lists every program, each with its page and its picture', async () => {
  const page = await site.browser.newPage();
  await page.goto(site.base + 'index.html');
  const listed = await page.evaluate(() => Array.from(document.querySelectorAll('.programs li'))
    .map((item) => {
      const image = item.querySelector('img');
      return { page: item.querySelector('a').getAttribute('href'),
               picture: image ? image.complete && image.naturalWidth === 320 : null };
    }));
  mkdirSync(screenshots, { recursive: true });
  await page.screenshot({ path: path.join(screenshots, 'index.png'), fullPage: true });
  await page.close();
  assert.deepEqual(listed.map((item) => item.page), programs().map((name) => name + '.html'));
  for (const item of listed) assert.notEqual(item.picture, false, item.page);
});

// What is typed once the page shows its first picture, to get past a banner or a text page.
const Keys = { teleop: ['Enter', 'Enter'], plgconv: [] };
// Programs that never leave the text screen, and those that end by themselves there.
const Text_only = ['plgconv', 'barbershop', 'tank'];
const Ending = ['barbershop', 'tank'];

test('each program page starts its program', async () => {
  mkdirSync(screenshots, { recursive: true });
  for (const program of programs()) {
    const page = await site.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.setViewport({ width: 1000, height: 860 });
    await page.goto(site.base + program + '.html');
    await page.waitForFunction(() => window.talonPage.firstPicture !== null, { polling: 20 });
    await page.focus('#screen');
    for (const key of Keys[program] || ['x']) await page.keyboard.press(key);
    if (!Text_only.includes(program))
      await page.waitForFunction(() => window.talonPage.firstGraphics !== null, { polling: 20 });
    if (Ending.includes(program))
      await page.waitForFunction(() => window.talonPage.exitCode !== null, { polling: 20 });
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await page.screenshot({ path: path.join(screenshots, program + '.png') });
    const state = await page.evaluate(() => ({ exitCode: window.talonPage.exitCode,
                                               screen: window.talonPage.textScreen() }));
    await page.close();
    assert.deepEqual(errors, [], program);
    assert.equal(state.exitCode, Ending.includes(program) ? 0 : null, program);
    if (Text_only.includes(program))
      assert.ok(state.screen.some((line) => line !== ''), `${program}: an empty text screen`);
  }
});
