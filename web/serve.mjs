// A static web server for the site on this machine only (127.0.0.1): GET and HEAD of the files
// under its folders, nothing outside them, no listings.
//   node web/serve.mjs FOLDER [PAGE]   serves FOLDER on a free port, prints PAGE's address
// The tests start it in their own process (serve) with a folder of their scripts beside the site.
import { createServer } from 'node:http';
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
};

// The file a request's path names under one of `folders` (the first that has it), or null.
async function find(folders, requestPath) {
  let relative;
  try {
    relative = decodeURIComponent(requestPath);
  } catch {
    return null;
  }
  if (relative.includes('\0')) return null;
  if (relative.endsWith('/')) relative += 'index.html';
  for (const folder of folders) {
    const file = path.resolve(folder, '.' + path.posix.normalize('/' + relative));
    if (!file.startsWith(folder + path.sep)) continue;
    try {
      if ((await stat(file)).isFile()) return file;
    } catch {
      // not in this folder
    }
  }
  return null;
}

// Serves `folders` on 127.0.0.1 at `port` (0: a free one); resolves to the server once it listens.
export function serve(folders, port = 0) {
  const roots = folders.map((folder) => path.resolve(folder));
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const url = new URL(request.url, 'http://127.0.0.1');
    const file = await find(roots, url.pathname);
    if (file === null) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const { size } = await stat(file);
    response.writeHead(200, {
      'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': size,
      'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(file).on('error', () => response.destroy()).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, page = 'index.html'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node web/serve.mjs FOLDER [PAGE]');
    process.exit(2);
  }
  const server = await serve([folder]);
  console.log(`http://127.0.0.1:${server.address().port}/${page}`);
  console.log('Serving ' + path.resolve(folder) + '; Ctrl-C stops it.');
}
