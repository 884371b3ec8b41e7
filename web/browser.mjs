// The machine's own Chromium, headless, driven through the DevTools protocol (puppeteer-core,
// which downloads no browser): what the web page's tests and its benchmark open the pages in.
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// TALON_CHROMIUM, else the first chromium on PATH.
export function chromiumPath() {
  if (process.env.TALON_CHROMIUM) return process.env.TALON_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder || '.', name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (nor TALON_CHROMIUM set)');
}

// Chromium's sandbox refuses to start as root; anyone else keeps it.
export function launch(executablePath = chromiumPath()) {
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return puppeteer.launch({ executablePath, headless: true, args });
}

// Opens `url` in a new page and waits until its program's run is over (at most `timeout`
// milliseconds); `before(page)`, when given, runs before the page loads, `during(page)` once it
// has loaded. Resolves to what the
// page shows: the exit code, its messages, the files offered for download (name to bytes), the
// frames shown, when the first picture and the first in graphics came and when the run ended
// (in page milliseconds), the page's text, and the errors it threw.
export async function runPage(browser, url, { timeout = 120000, before, during } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    if (before) await before(page);
    await page.goto(url);
    if (during) await during(page);
    await page.waitForFunction(() => window.talonPage && window.talonPage.exitCode !== null,
                               { timeout, polling: 50 });
    const shown = await page.evaluate(async () => {
      const files = {};
      for (const link of document.querySelectorAll('#downloads a')) {
        const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000)
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        files[link.download] = btoa(text);
      }
      const p = window.talonPage;
      return { exitCode: p.exitCode, messages: p.messages, files, frames: p.frames(),
               firstPicture: p.firstPicture, firstGraphics: p.firstGraphics, ended: p.ended,
               shown: document.body.innerText };
    });
    for (const name of Object.keys(shown.files))
      shown.files[name] = Buffer.from(shown.files[name], 'base64');
    shown.errors = errors;
    return shown;
  } finally {
    await page.close();
  }
}
