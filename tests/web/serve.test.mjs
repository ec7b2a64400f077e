// tools/web/serve.mjs: types, compression as negotiated, and nothing served from outside its folder.
//   node --test tests/web/
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { chooseEncoding, serve } from '../../tools/web/serve.mjs';

const serveScript = fileURLToPath(new URL('../../tools/web/serve.mjs', import.meta.url));

// A raw GET, the path sent exactly as given (no normalising by the client).
function get(port, rawPath, headers = {}) {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: rawPath, headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on('error', reject);
    request.end();
  });
}

function decode(encoding, body) {
  if (encoding === 'br') return zlib.brotliDecompressSync(body);
  if (encoding === 'gzip') return zlib.gunzipSync(body);
  return body;
}

// A folder to serve, with a secret beside it (outside) and a link inside that points at it.
let top;
let root;
const files = {};
before(() => {
  top = mkdtempSync(path.join(os.tmpdir(), 'yamakaze-serve-'));
  root = path.join(top, 'site');
  mkdirSync(path.join(root, 'sub'), { recursive: true });
  files['index.html'] = Buffer.from(`<!doctype html><title>t</title>${'<p>game</p>'.repeat(200)}`);
  files['yamakaze.js'] = readFileSync(serveScript); // real script text
  files['yamakaze.wasm'] = Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(5000, 7)]);
  files['yamakaze.data'] = Buffer.alloc(3000, 42);
  files['picture.png'] = Buffer.from([0x89, 0x50, 0x4e, 0x47, 1, 2, 3, 4]);
  files['sub/music.ogg'] = Buffer.concat([Buffer.from('OggS'), Buffer.alloc(2000, 0)]);
  files['sub/index.html'] = Buffer.from('<p>inner</p>');
  for (const [name, bytes] of Object.entries(files)) writeFileSync(path.join(root, name), bytes);
  writeFileSync(path.join(top, 'secret.txt'), 'not for the web');
  symlinkSync(path.join(top, 'secret.txt'), path.join(root, 'link.txt'));
});
after(() => rmSync(top, { recursive: true, force: true }));

describe('the server', () => {
  let server;
  before(async () => {
    server = await serve(root, { effort: 'fast' });
  });
  after(() => server.close());

  test('serves each file with its type, and a folder with its index', async () => {
    for (const [rawPath, type, file] of [
      ['/', 'text/html; charset=utf-8', 'index.html'],
      ['/index.html', 'text/html; charset=utf-8', 'index.html'],
      ['/yamakaze.js', 'text/javascript; charset=utf-8', 'yamakaze.js'],
      ['/yamakaze.wasm', 'application/wasm', 'yamakaze.wasm'],
      ['/yamakaze.data', 'application/octet-stream', 'yamakaze.data'],
      ['/picture.png', 'image/png', 'picture.png'],
      ['/sub/music.ogg', 'audio/ogg', 'sub/music.ogg'],
      ['/sub/', 'text/html; charset=utf-8', 'sub/index.html'],
      ['/yamakaze.js?v=2', 'text/javascript; charset=utf-8', 'yamakaze.js'],
    ]) {
      const r = await get(server.port, rawPath);
      assert.equal(r.status, 200, rawPath);
      assert.equal(r.headers['content-type'], type, rawPath);
      assert.equal(r.headers['content-encoding'], undefined, `${rawPath}: no encoding was accepted`);
      assert.deepEqual(r.body, files[file], rawPath);
    }
  });

  test('compresses as the request accepts, the same bytes each time, never a picture or a sound', async () => {
    for (const [accept, wanted] of [
      ['br, gzip, deflate', 'br'],
      ['gzip, deflate', 'gzip'],
      ['gzip;q=1, br;q=0', 'gzip'],
      ['*', 'br'],
      ['identity', undefined],
      [undefined, undefined],
    ]) {
      for (const file of ['yamakaze.wasm', 'yamakaze.js', 'index.html']) {
        const headers = accept === undefined ? {} : { 'accept-encoding': accept };
        const first = await get(server.port, `/${file}`, headers);
        const second = await get(server.port, `/${file}`, headers);
        assert.equal(first.headers['content-encoding'], wanted, `${file} for "${accept}"`);
        assert.equal(Number(first.headers['content-length']), first.body.length, `${file} for "${accept}"`);
        assert.deepEqual(decode(wanted, first.body), files[file], `${file} for "${accept}"`);
        assert.deepEqual(second.body, first.body, `${file} for "${accept}": kept, not made again differently`);
        if (wanted) assert.ok(first.body.length < files[file].length, `${file} for "${accept}": smaller`);
        assert.equal(first.headers.vary, 'Accept-Encoding');
      }
    }
    for (const file of ['picture.png', 'sub/music.ogg']) {
      const r = await get(server.port, `/${file}`, { 'accept-encoding': 'br, gzip' });
      assert.equal(r.headers['content-encoding'], undefined, file);
      assert.deepEqual(r.body, files[file], file);
    }
  });

  test('refuses every way out of its folder', async () => {
    for (const [rawPath, status] of [
      ['/../secret.txt', 403],
      ['/sub/../../secret.txt', 403],
      ['/%2e%2e/secret.txt', 403],
      ['/%2E%2E%2Fsecret.txt', 403],
      ['/sub/..%2f..%2fsecret.txt', 403],
      ['/..%5csecret.txt', 403],
      ['/sub/%2e%2e/%2e%2e/secret.txt', 403],
      ['/link.txt', 403],
      ['/%00', 400],
      ['/%zz', 400],
      ['/missing.js', 404],
      ['/sub/missing/', 404],
    ]) {
      const r = await get(server.port, rawPath);
      assert.equal(r.status, status, rawPath);
      assert.ok(!r.body.toString().includes('not for the web'), rawPath);
    }
    // A ".." that stays inside is still refused: the rule is simple, and nothing needs it.
    assert.equal((await get(server.port, '/sub/../index.html')).status, 403);
  });

  test('answers HEAD without a body, and no other method', async () => {
    const head = await new Promise((resolve, reject) => {
      http.request({ host: '127.0.0.1', port: server.port, path: '/yamakaze.js', method: 'HEAD' }, (r) => {
        let n = 0;
        r.on('data', (c) => (n += c.length));
        r.on('end', () => resolve({ status: r.statusCode, length: Number(r.headers['content-length']), bodyBytes: n }));
      }).on('error', reject).end();
    });
    assert.deepEqual(head, { status: 200, length: files['yamakaze.js'].length, bodyBytes: 0 });
    const post = await new Promise((resolve, reject) => {
      http.request({ host: '127.0.0.1', port: server.port, path: '/', method: 'POST' }, (r) => {
        r.resume();
        r.on('end', () => resolve(r.statusCode));
      }).on('error', reject).end();
    });
    assert.equal(post, 405);
  });
});

test('the best effort compresses everything before it serves, as small as the fast one or smaller', async () => {
  const fast = await serve(root, { effort: 'fast' });
  const best = await serve(root, { effort: 'best' });
  try {
    for (const encoding of ['br', 'gzip']) {
      const a = await get(fast.port, '/yamakaze.js', { 'accept-encoding': encoding });
      const b = await get(best.port, '/yamakaze.js', { 'accept-encoding': encoding });
      assert.deepEqual(decode(encoding, b.body), files['yamakaze.js']);
      assert.ok(b.body.length <= a.body.length, `${encoding}: ${b.body.length} > ${a.body.length}`);
    }
  } finally {
    await fast.close();
    await best.close();
  }
  await assert.rejects(serve(root, { effort: 'most' }), /unknown effort/);
});

test('chooses the encoding an Accept-Encoding header allows', () => {
  for (const [header, wanted] of [
    ['br', 'br'],
    ['gzip, br', 'br'],
    ['BR;q=0.5, gzip;q=0.9', 'br'],
    ['br;q=0', null],
    ['br;q=0, *;q=0.1', 'gzip'],
    ['deflate', null],
    ['', null],
    [undefined, null],
    ['gzip;q=nonsense', null],
  ]) {
    assert.equal(chooseEncoding(header), wanted, `"${header}"`);
  }
});

test('the command prints its address on one line and serves there', async () => {
  const child = spawn(process.execPath, [serveScript, root, '--fast'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const line = await new Promise((resolve, reject) => {
      let out = '';
      child.stdout.on('data', (c) => {
        out += c;
        if (out.includes('\n')) resolve(out.split('\n')[0]);
      });
      child.on('exit', (code) => reject(new Error(`serve.mjs ended with ${code} before printing its address`)));
    });
    const m = /^http:\/\/127\.0\.0\.1:(\d+)\/$/.exec(line);
    assert.ok(m, `printed "${line}"`);
    const r = await get(Number(m[1]), '/yamakaze.wasm');
    assert.equal(r.headers['content-type'], 'application/wasm');
  } finally {
    child.kill('SIGTERM');
  }
});
