// Serves a browser build's files (and nothing else) from 127.0.0.1.
import { createServer } from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png' };

/// blocked: names answered with 404, as a download that fails.
export function serveBuild(buildDir, { port = 0, blocked = [] } = {}) {
  const root = resolve(buildDir);
  const server = createServer((request, response) => {
    const notFound = () => { response.writeHead(404, { 'Content-Type': 'text/plain' }); response.end('not found'); };
    let path;
    try { path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname); } catch { notFound(); return; }
    if (path === '/favicon.ico') { response.writeHead(204); response.end(); return; }
    const name = path.slice(1) || 'parasol.html';
    const file = normalize(join(root, name));
    if (!file.startsWith(root + sep) || blocked.includes(name) || !existsSync(file) || !statSync(file).isFile()) { notFound(); return; }
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    response.end(readFileSync(file));
  });
  return new Promise((resolvePort, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolvePort({ server, port: server.address().port }));
  });
}
