// A static host for the built site on 127.0.0.1 at a free port, as a plain static host serves it:
// the right types (wasm streams only as application/wasm), gzip when the browser asks for it, byte
// ranges for the video element, and no caching headers of its own. It counts the bytes it sends,
// so a benchmark can tell what a visit cost.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm', '.png': 'image/png', '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg', '.webp': 'image/webp',
  '.svg': 'image/svg+xml', '.mp4': 'video/mp4', '.webm': 'video/webm', '.txt': 'text/plain; charset=utf-8', '.md': 'text/markdown',
};
// What a static host compresses: text and wasm; pictures and video are compressed already.
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.svg', '.txt', '.md']);

export class SiteServer {
  constructor(root) {
    this.root = path.resolve(root);
    this.bytesSent = 0;
    this.requests = [];
    this._gzipped = new Map();
  }

  async start(port = 0) {
    this._server = createServer((request, response) => this._serve(request, response).catch((error) => {
      response.writeHead(500).end(String(error));
    }));
    this._sockets = new Set();
    this._server.on('connection', (socket) => { this._sockets.add(socket); socket.on('close', () => this._sockets.delete(socket)); });
    await new Promise((resolve, reject) => this._server.once('error', reject).listen(port, '127.0.0.1', resolve));
    this.port = this._server.address().port;
    this.url = `http://127.0.0.1:${this.port}/`;
    return this;
  }

  // Stops at once, open connections included: the site is gone, as when the phone goes offline.
  async stop() {
    if (!this._server) return;
    const closed = new Promise((resolve) => this._server.close(resolve));
    for (const socket of this._sockets) socket.destroy();
    await closed;
    this._server = null;
  }

  resetCount() { this.bytesSent = 0; this.requests = []; }

  async _serve(request, response) {
    const url = new URL(request.url, 'http://site');
    let file = path.normalize(path.join(this.root, decodeURIComponent(url.pathname)));
    if (file !== this.root && !file.startsWith(this.root + path.sep)) return this._send(response, request, 403, 'outside the site');
    let stat = await fs.stat(file).catch(() => null);
    if (stat && stat.isDirectory()) { file = path.join(file, 'index.html'); stat = await fs.stat(file).catch(() => null); }
    if (!stat) return this._send(response, request, 404, 'not found');
    const ext = path.extname(file).toLowerCase();
    // The validators a static host sends, so a browser asks again cheaply (304) for a file it has.
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = { 'Content-Type': TYPES[ext] || 'application/octet-stream', 'Accept-Ranges': 'bytes',
      ETag: etag, 'Last-Modified': stat.mtime.toUTCString() };
    if (request.headers['if-none-match'] === etag) {
      this._count(request, 0);
      response.writeHead(304, { ETag: etag });
      return response.end();
    }
    const range = /^bytes=(\d*)-(\d*)$/.exec(request.headers.range || '');
    if (range) {
      const start = range[1] ? Number(range[1]) : Math.max(0, stat.size - Number(range[2]));
      const end = range[1] && range[2] ? Math.min(Number(range[2]), stat.size - 1) : stat.size - 1;
      if (start > end || start >= stat.size) return this._send(response, request, 416, '');
      headers['Content-Range'] = `bytes ${start}-${end}/${stat.size}`;
      headers['Content-Length'] = end - start + 1;
      this._count(request, end - start + 1);
      response.writeHead(206, headers);
      return request.method === 'HEAD' ? response.end() : createReadStream(file, { start, end }).pipe(response);
    }
    let body = await fs.readFile(file);
    if (COMPRESSED.has(ext) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      const key = `${file}:${stat.mtimeMs}`;
      if (!this._gzipped.has(key)) this._gzipped.set(key, gzipSync(body, { level: 9 }));
      body = this._gzipped.get(key);
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    }
    headers['Content-Length'] = body.length;
    this._count(request, body.length);
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  }

  _count(request, bytes) {
    this.bytesSent += bytes;
    this.requests.push({ path: request.url, bytes });
  }

  _send(response, request, status, text) {
    this._count(request, text.length);
    response.writeHead(status, { 'Content-Type': 'text/plain' }).end(text);
  }
}
