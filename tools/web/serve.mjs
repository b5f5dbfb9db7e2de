// Serves a browser build's files (and nothing else) from 127.0.0.1, under a path prefix.
import { createServer } from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png' };

/// extra: name → Buffer served beside the build; blocked: names answered with 404.
export function serveBuild(buildDir, { port = 0, prefix = '/', extra = {}, blocked = [] } = {}) {
  const root = resolve(buildDir);
  const server = createServer((request, response) => {
    const notFound = () => { response.writeHead(404, { 'Content-Type': 'text/plain' }); response.end('not found'); };
    let path;
    try { path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname); } catch { notFound(); return; }
    if (path === '/favicon.ico') { response.writeHead(204); response.end(); return; }
    if (prefix !== '/' && path === prefix.replace(/\/$/, '')) { response.writeHead(301, { Location: prefix }); response.end(); return; }
    if (!path.startsWith(prefix)) { notFound(); return; }
    const name = path.slice(prefix.length) || 'parasol.html';
    if (Object.hasOwn(extra, name)) {
      response.writeHead(200, { 'Content-Type': types[extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      response.end(extra[name]);
      return;
    }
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

// `node serve.mjs DIR [PORT]`: serves DIR at /play/ until stopped.
if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir, port] = process.argv.slice(2);
  const { port: bound } = await serveBuild(dir, { port: Number(port || 8080), prefix: '/play/' });
  console.log(`Parasol in the browser: open http://127.0.0.1:${bound}/play/ (Ctrl-C stops the server)`);
}
