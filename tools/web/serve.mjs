#!/usr/bin/env node
// A small static server for the browser build (or any folder), for tests and measurements:
//
//   node tools/web/serve.mjs build/web [--port 8080] [--host 127.0.0.1] [--log] [--fast]
//   → prints "http://127.0.0.1:PORT/" on one line once it serves, until stopped
//
//   import { serve } from './serve.mjs';
//   const server = await serve('build/web');   // { url, port, close() }
//
// Each file is sent with its MIME type (application/wasm for .wasm, which the browser's streaming
// compile insists on) and, when the request accepts it, compressed as a web server would send it:
// brotli or gzip, compressed once per file and kept, so that repeated loads cost the same bytes
// and what the browser counts as transferred is what a real server would transfer. Paths are
// taken apart segment by segment and a ".." refused: nothing outside the folder is ever served.
import { createServer } from 'node:http';
import { promises as fsp, realpathSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const gzip = promisify(zlib.gzip);
const brotli = promisify(zlib.brotliCompress);

export const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.webp': 'image/webp',
  '.ogg': 'audio/ogg',
  '.opus': 'audio/ogg',
  '.mp3': 'audio/mpeg',
  '.wav': 'audio/wav',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.otf': 'font/otf',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

// Already compressed formats gain nothing from a second pass.
const STORED_AS_IS = new Set(['.png', '.jpg', '.ico', '.webp', '.ogg', '.opus', '.mp3', '.woff2']);

export function mimeType(file) {
  return MIME_TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

/// The encoding to answer an Accept-Encoding header with: "br", "gzip" or null (identity). Codings
/// with q=0 are refused ones.
export function chooseEncoding(acceptEncoding) {
  if (!acceptEncoding) return null;
  const accepted = new Map();
  for (const part of String(acceptEncoding).split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    let q = 1;
    for (const p of params) {
      const [k, v] = p.trim().split('=');
      if (k === 'q') q = Number.parseFloat(v);
    }
    accepted.set(name, Number.isFinite(q) ? q : 0);
  }
  const wants = (name) => (accepted.has(name) ? accepted.get(name) > 0 : (accepted.get('*') ?? 0) > 0);
  if (wants('br')) return 'br';
  if (wants('gzip')) return 'gzip';
  return null;
}

/// The file under `root` a URL path names, or an error status: 400 for a path that cannot be
/// read, 403 for one that climbs out (a ".." segment, in any spelling the URL decoder gives).
export function resolveUnder(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return { status: 400 };
  }
  if (decoded.includes('\0')) return { status: 400 };
  const segments = decoded.split(/[\\/]+/).filter((s) => s !== '' && s !== '.');
  if (segments.some((s) => s === '..')) return { status: 403 };
  const file = path.join(root, ...segments);
  const relative = path.relative(root, file);
  if (relative.startsWith('..') || path.isAbsolute(relative)) return { status: 403 };
  return { file };
}

// Brotli's best quality costs about 3 s a megabyte: past this size a file gets quality 9, within
// 1 % of the best on the game's data file (mostly pictures compressed already).
const BEST_BROTLI_LIMIT = 8 * 1024 * 1024;

function compress(encoding, bytes, effort) {
  if (encoding === 'br') {
    const best = effort === 'best' && bytes.length <= BEST_BROTLI_LIMIT;
    return brotli(bytes, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: best ? zlib.constants.BROTLI_MAX_QUALITY : effort === 'best' ? 9 : 5,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    });
  }
  return gzip(bytes, { level: effort === 'best' ? zlib.constants.Z_BEST_COMPRESSION : 6 });
}

async function filesUnder(folder) {
  const found = [];
  for (const entry of await fsp.readdir(folder, { withFileTypes: true })) {
    const file = path.join(folder, entry.name);
    if (entry.isDirectory()) found.push(...(await filesUnder(file)));
    else if (entry.isFile()) found.push(file);
  }
  return found;
}

/// Starts serving `folder`. Options: port (0: any free one), host (127.0.0.1), log (a function
/// given one line per request, or null), effort ("best": the smallest files, as a site would
/// publish them, made once at the start, some seconds for the game; "fast": made on first demand,
/// for tests that do not count bytes).
export async function serve(folder, { port = 0, host = '127.0.0.1', log = null, effort = 'best' } = {}) {
  if (effort !== 'best' && effort !== 'fast') throw new Error(`unknown effort "${effort}" (best, fast)`);
  const root = realpathSync(path.resolve(folder));
  // Per file: its bytes and their compressed forms, made on first demand and kept while the
  // file's size and time stay the same.
  const cache = new Map();

  async function variant(file, stat, encoding) {
    let entry = cache.get(file);
    if (!entry || entry.mtimeMs !== stat.mtimeMs || entry.size !== stat.size) {
      entry = { mtimeMs: stat.mtimeMs, size: stat.size, forms: new Map() };
      entry.forms.set(null, fsp.readFile(file));
      cache.set(file, entry);
    }
    if (!entry.forms.has(encoding)) entry.forms.set(encoding, entry.forms.get(null).then((raw) => compress(encoding, raw, effort)));
    return entry.forms.get(encoding);
  }

  async function handle(request, response) {
    const started = Date.now();
    const finish = (status, headers, body) => {
      response.writeHead(status, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
      if (log) log(`${status} ${request.method} ${request.url} ${headers['Content-Length'] ?? 0} bytes ${Date.now() - started} ms`);
    };
    const plain = (status, text) => finish(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text) }, text);

    if (request.method !== 'GET' && request.method !== 'HEAD') return plain(405, 'method not allowed\n');
    const urlPath = (request.url ?? '/').split('?')[0].split('#')[0];
    const target = resolveUnder(root, urlPath);
    if (target.status) return plain(target.status, target.status === 403 ? 'forbidden\n' : 'bad request\n');

    let file = target.file;
    let stat;
    try {
      stat = await fsp.stat(file);
      if (stat.isDirectory()) {
        file = path.join(file, 'index.html');
        stat = await fsp.stat(file);
      }
      // A link inside the folder may point out of it: what it reaches must be inside too.
      const real = await fsp.realpath(file);
      if (real !== root && !real.startsWith(root + path.sep)) return plain(403, 'forbidden\n');
    } catch {
      return plain(404, 'not found\n');
    }
    if (!stat.isFile()) return plain(404, 'not found\n');

    const ext = path.extname(file).toLowerCase();
    const encoding = STORED_AS_IS.has(ext) ? null : chooseEncoding(request.headers['accept-encoding']);
    let body;
    try {
      body = await variant(file, stat, encoding);
    } catch (e) {
      return plain(500, `cannot read the file: ${e.message}\n`);
    }
    const headers = {
      'Content-Type': mimeType(file),
      'Content-Length': body.length,
      'Cache-Control': 'no-cache',
      Vary: 'Accept-Encoding',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    finish(200, headers, body);
  }

  if (effort === 'best') {
    // Everything compressed before the first request, so that no load waits for it.
    await Promise.all(
      (await filesUnder(root)).flatMap((file) => {
        if (STORED_AS_IS.has(path.extname(file).toLowerCase())) return [];
        return fsp.stat(file).then((stat) => Promise.all(['br', 'gzip'].map((e) => variant(file, stat, e))));
      }),
    );
  }

  const server = createServer((request, response) => {
    handle(request, response).catch((e) => {
      if (!response.headersSent) response.writeHead(500);
      response.end();
      if (log) log(`500 ${request.method} ${request.url}: ${e.message}`);
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const actual = server.address().port;
  return {
    url: `http://${host}:${actual}/`,
    port: actual,
    root,
    close: () =>
      new Promise((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections?.();
      }),
  };
}

function usage() {
  return 'usage: serve.mjs FOLDER [--port N] [--host ADDRESS] [--log] [--fast]';
}

async function main(argv) {
  let folder = null;
  const options = { port: 0, host: '127.0.0.1', log: null };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--port') options.port = Number.parseInt(argv[++i], 10);
    else if (a === '--host') options.host = argv[++i];
    else if (a === '--log') options.log = (line) => console.error(line);
    else if (a === '--fast') options.effort = 'fast';
    else if (a === '-h' || a === '--help') {
      console.log(usage());
      return 0;
    } else if (!folder) folder = a;
    else {
      console.error(usage());
      return 2;
    }
  }
  if (!folder || !Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
    console.error(usage());
    return 2;
  }
  let server;
  try {
    server = await serve(folder, options);
  } catch (e) {
    console.error(`serve.mjs: cannot serve ${folder}: ${e.message}`);
    return 1;
  }
  console.log(server.url);
  const stop = () => server.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
  return null;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2)).then((code) => {
    if (code !== null) process.exit(code);
  });
}
