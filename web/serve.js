// Serves a folder of static files (the page) on 127.0.0.1 and prints its address:
//   node web/serve.js DIR [PORT]       PORT 0 or none: a free port; PORT+: PORT, or a free port
//                                      when PORT is taken
// Only files below DIR are served, with the types a browser needs (application/wasm for the
// program, application/manifest+json for the manifest), each to be checked again before it is
// used from the browser's HTTP cache (the service worker keeps the page for use offline). The tests start it too; it stops on SIGINT or SIGTERM.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.css': 'text/css; charset=utf-8', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
};

function serve(root, port, onListening, { orFree = false } = {}) {
  root = path.resolve(root);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(request.method === 'HEAD' ? undefined : bytes);
    });
  });
  server.on('error', (error) => {
    if (error.code !== 'EADDRINUSE' || !orFree) throw error;
    orFree = false;
    server.listen(0, '127.0.0.1');
  });
  server.on('listening', () => onListening(server, `http://127.0.0.1:${server.address().port}/`));
  server.listen(port, '127.0.0.1');
  return server;
}

module.exports = { serve };

if (require.main === module) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node serve.js DIR [PORT]');
    process.exit(2);
  }
  const orFree = String(port || '').endsWith('+');
  serve(root, Number(String(port || 0).replace('+', '')), (server, address) => {
    console.log(`Orbisto: ${address}  (Ctrl+C stops the server)`);
  }, { orFree });
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
}
