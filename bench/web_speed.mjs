// The web page against the native build: frames per second of torus and carline run unpaced
// from the same script (the page at ?rate=0, the native program headless), in interleaved
// rounds on this machine, the best round of each, by the clock and by the processor time the
// program's thread took (which a machine busy with other work disturbs less); the size of each
// program's files, raw and gzipped; and the time from opening each page to its first picture.
//   node bench/web_speed.mjs [--rounds N] [--frames N] [--site DIR]... [--cpus LIST]
//                            [--browser-cpus LIST]
// Needs build/ (native) and build-web/ (./run --web or scripts/web.sh build). Each --site adds a
// web build to compare (the first is build-web/site unless given). --cpus pins the native program
// and the whole browser to those processors (taskset), so that the page pays for the browser's
// own work (its compositor, which the page's main thread waits for, and its other processes) on
// the processors the native program has. --browser-cpus LIST puts all of the browser but the
// page's main thread, which runs the program, on other processors instead: on a busy machine the
// page then mostly waits for its compositor there. The machine's load is given before and after.
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync,
         chmodSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { chromiumPath, launch, runPage } from '../web/browser.mjs';
import { serve } from '../web/serve.mjs';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const options = { rounds: 5, frames: 6000, sites: [], cpus: null, browserCpus: null };
for (let i = 2; i < process.argv.length; i += 2) {
  const [name, value] = [process.argv[i], process.argv[i + 1]];
  if (name === '--rounds') options.rounds = Number(value);
  else if (name === '--frames') options.frames = Number(value);
  else if (name === '--site') options.sites.push(path.resolve(value));
  else if (name === '--cpus') options.cpus = value;
  else if (name === '--browser-cpus') options.browserCpus = value;
  else {
    console.error('usage: node bench/web_speed.mjs [--rounds N] [--frames N] [--site DIR]... ' +
                  '[--cpus LIST] [--browser-cpus LIST]');
    process.exit(2);
  }
}
if (options.sites.length === 0) options.sites.push(path.join(top, 'build-web', 'site'));
if (options.browserCpus !== null && !options.cpus) {
  console.error('web_speed: --browser-cpus needs --cpus');
  process.exit(2);
}

const browserCpus = options.browserCpus ?? options.cpus;
const load = () => os.loadavg().map((n) => n.toFixed(1)).join(' ');
const loadBefore = load();

const work = mkdtempSync(path.join(os.tmpdir(), 'talon-web-speed-'));
const programs = ['torus', 'carline'];
const script = `0 keys x\n${options.frames} end\n`;
writeFileSync(path.join(work, 'speed.txt'), script);

// The native program headless in a copy of its run folder: its seconds from start to end, and
// its processor seconds (bash's time).
function native(program) {
  const folder = path.join(work, 'native-' + program);
  rmSync(folder, { recursive: true, force: true });
  cpSync(path.join(top, 'build', 'run', program), folder, { recursive: true });
  writeFileSync(path.join(folder, 'speed.txt'), script);
  const command = [path.join(top, 'build', 'bin', program)];
  if (options.cpus) command.unshift('taskset', '-c', options.cpus);
  const started = process.hrtime.bigint();
  const run = spawnSync('bash', ['-c', 'TIMEFORMAT="%3U %3S"; { time "$@" >/dev/null 2>&1; } 2>&1',
                                 'time', ...command], {
    cwd: folder, encoding: 'utf8',
    env: { ...process.env, TALON_HOST: 'headless', TALON_SCRIPT: 'speed.txt',
           TALON_CLOCK: '1994-03-07T09:05:00' },
  });
  const wall = Number(process.hrtime.bigint() - started) / 1e9;
  if (run.status !== 0) throw new Error(`${program}: exit code ${run.status}`);
  const [user, system] = run.stdout.trim().split(' ').map(Number);
  return { wall, cpu: user + system };
}

// The browser, pinned with taskset when asked (a wrapper, as the browser starts its own
// processes).
let executable = chromiumPath();
if (options.cpus) {
  const wrapper = path.join(work, 'chromium');
  writeFileSync(wrapper, `#!/bin/sh\nexec taskset -c ${browserCpus} ${executable} "$@"\n`);
  chmodSync(wrapper, 0o755);
  executable = wrapper;
}
const browser = await launch(executable);
const servers = await Promise.all(options.sites.map((site) => serve([site, work])));
const base = servers.map((server) => `http://127.0.0.1:${server.address().port}/`);

// The main thread of every page's process (a renderer's main thread is the process's first, whose
// thread id is the process id) on the --cpus; the process's other threads stay where they were.
async function pinPrograms() {
  if (!options.cpus || browserCpus === options.cpus) return;
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  for (const process of processInfo.filter((p) => p.type === 'renderer')) {
    const pinned = spawnSync('taskset', ['-p', '-c', options.cpus, String(process.id)],
                             { encoding: 'utf8' });
    if (pinned.status !== 0) throw new Error(`taskset -p ${process.id}: ${pinned.stderr.trim()}`);
  }
}

// The page's seconds from its first picture in graphics to the end of the run, and the
// processor seconds its main thread (the program's) spent on tasks meanwhile.
async function page(site, program) {
  let cpu = 0;
  const taskSeconds = async (session) => (await session.send('Performance.getMetrics')).metrics
    .find((metric) => metric.name === 'TaskDuration').value;
  const shown = await runPage(browser, `${base[site]}${program}.html?script=speed.txt&rate=0`, {
    timeout: 600000,
    during: async (tab) => {
      await pinPrograms();
      const session = await tab.createCDPSession();
      await session.send('Performance.enable', { timeDomain: 'threadTicks' });
      await tab.waitForFunction(() => window.talonPage.firstGraphics !== null, { polling: 5 });
      const before = await taskSeconds(session);
      await tab.waitForFunction(() => window.talonPage.exitCode !== null,
                                { polling: 5, timeout: 600000 });
      cpu = (await taskSeconds(session)) - before;
    },
  });
  if (shown.exitCode !== 0) throw new Error(`${program} page: exit code ${shown.exitCode}`);
  return { wall: (shown.ended - shown.firstGraphics) / 1000, cpu };
}

const best = {};
for (let round = 0; round < options.rounds; ++round) {
  for (const program of programs) {
    const key = (name) => `${program} ${name}`;
    const times = [['native', () => native(program)]];
    options.sites.forEach((site, i) => times.push([`page${i}`, () => page(i, program)]));
    for (const [name, measure] of times) {
      const seconds = await measure();
      for (const kind of ['wall', 'cpu'])
        best[`${key(name)} ${kind}`] = Math.min(best[`${key(name)} ${kind}`] ?? Infinity,
                                                seconds[kind]);
    }
  }
}

console.log(`frames per second, best of ${options.rounds} interleaved rounds of ` +
            `${options.frames} frames (page: from its first picture in graphics to the end)`);
if (options.cpus) {
  console.log(`native and the page's program thread on processors ${options.cpus}, the rest of ` +
              `the browser on ${browserCpus}`);
}
console.log(`load average (1, 5, 15 minutes) before ${loadBefore}, after ${load()}`);
for (const kind of ['wall', 'cpu']) {
  console.log(kind === 'wall' ? ' by the clock' : ' by the processor time of the program\'s thread');
  for (const program of programs) {
    const nativeFps = options.frames / best[`${program} native ${kind}`];
    let line = `  ${program.padEnd(8)} native ${nativeFps.toFixed(0).padStart(6)}`;
    options.sites.forEach((site, i) => {
      const fps = options.frames / best[`${program} page${i} ${kind}`];
      line += `   page${i} ${fps.toFixed(0).padStart(6)} (${(fps / nativeFps).toFixed(2)} of native)`;
    });
    console.log(line);
  }
}

console.log('sizes in bytes, raw / gzipped');
options.sites.forEach((site, i) => {
  for (const program of readdirSync(site).filter((f) => f.endsWith('.wasm')).map((f) => f.slice(0, -5))) {
    let total = 0;
    const parts = ['wasm', 'js', 'data'].map((kind) => {
      const file = path.join(site, `${program}.${kind}`);
      try {
        statSync(file);
      } catch {
        return `${kind} -`;
      }
      const bytes = readFileSync(file);
      const zipped = gzipSync(bytes, { level: 9 }).length;
      total += zipped;
      return `${kind} ${bytes.length} / ${zipped}`;
    });
    console.log(`  page${i} ${program.padEnd(10)} ${parts.join(', ')}; gzipped in all ${total}`);
  }
});

console.log('milliseconds from opening the page to its first picture in graphics, a fresh ' +
            'browser context each, best of the rounds');
for (const program of programs) {
  let line = `  ${program.padEnd(8)}`;
  for (let i = 0; i < options.sites.length; ++i) {
    let first = Infinity;
    for (let round = 0; round < options.rounds; ++round) {
      const context = await browser.createBrowserContext();
      const tab = await context.newPage();
      await tab.goto(`${base[i]}${program}.html`);
      await tab.waitForFunction(() => window.talonPage && window.talonPage.firstGraphics !== null,
                                { polling: 10 });
      first = Math.min(first, await tab.evaluate(() => window.talonPage.firstGraphics));
      await context.close();
    }
    line += `   page${i} ${first.toFixed(0)}`;
  }
  console.log(line);
}

await browser.close();
servers.forEach((server) => server.close());
rmSync(work, { recursive: true, force: true });
