// What the page's tests share: the site served with a folder of their scripts beside it, the
// browser, the native program run headless for comparison, and the pictures compared.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, copyFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launch, runPage } from '../browser.mjs';
import { serve } from '../serve.mjs';

export const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const siteFolder = path.join(top, 'build-web', 'site');
export const Clock = '1994-03-07T09:05:00';

export function programs() {
  return readFileSync(path.join(top, 'build-web', 'programs.txt'), 'utf8').split('\n')
    .filter((name) => name !== '');
}

// The site and a browser for one test file; scripts written with `script` are served beside the
// pages.
export async function openSite() {
  const scripts = mkdtempSync(path.join(os.tmpdir(), 'talon-web-scripts-'));
  const server = await serve([siteFolder, scripts]);
  const browser = await launch();
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    base,
    browser,
    script(name, text) {
      writeFileSync(path.join(scripts, name), text);
    },
    run(address, options) {
      return runPage(browser, base + address, options);
    },
    async close() {
      await browser.close();
      server.close();
      rmSync(scripts, { recursive: true, force: true });
    },
  };
}

// The program's own files, as its page names them.
function ownFiles(program) {
  const page = readFileSync(path.join(siteFolder, program + '.html'), 'utf8');
  return page.match(/data-files="([^"]*)"/)[1].split(' ').filter((name) => name !== '');
}

// The native program headless in a folder of its own files, with the script (null for none, its
// text as script.txt, or { name, text }), the settings in `env` and `input` as its standard
// input. Resolves to its exit code, its standard output and error, and the files it wrote (name
// to bytes).
export function runNative(program, script, env = {}, input = '') {
  const folder = mkdtempSync(path.join(os.tmpdir(), `talon-native-${program}-`));
  for (const name of ownFiles(program))
    copyFileSync(path.join(top, 'build', 'run', program, name), path.join(folder, name));
  const settings = { ...process.env, TALON_HOST: 'headless', ...env };
  const { name, text } = typeof script === 'string' ? { name: 'script.txt', text: script }
                                                      : script || {};
  if (name) {
    if (text !== undefined) writeFileSync(path.join(folder, name), text);
    settings.TALON_SCRIPT = name;
  }
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(top, 'build', 'bin', program), [], { cwd: folder, env: settings });
    const out = [], err = [];
    child.stdout.on('data', (data) => out.push(data));
    child.stderr.on('data', (data) => err.push(data));
    child.on('error', reject);
    child.on('close', (status) => {
      const files = {};
      for (const name of readdirSync(folder)) {
        if (name !== settings.TALON_SCRIPT && !ownFiles(program).includes(name))
          files[name] = readFileSync(path.join(folder, name));
      }
      rmSync(folder, { recursive: true, force: true });
      resolve({ status, stdout: Buffer.concat(out).toString('latin1'),
                stderr: Buffer.concat(err).toString('latin1'), files });
    });
    child.stdin.on('error', () => {});  // a program that ends without reading its input
    child.stdin.end(input);
  });
}

// Whether two PNG files show the same pixels (the native png_compare decodes both).
export function samePicture(expected, actual) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'talon-png-'));
  writeFileSync(path.join(folder, 'expected.png'), expected);
  writeFileSync(path.join(folder, 'actual.png'), actual);
  const compare = spawnSync(path.join(top, 'build', 'bin', 'png_compare'),
                            [path.join(folder, 'expected.png'), path.join(folder, 'actual.png')]);
  rmSync(folder, { recursive: true, force: true });
  return compare.status === 0;
}

export function golden(program, name) {
  return readFileSync(path.join(top, 'apps', program, 'tests', 'golden', name));
}
