// A static file server for the page, on 127.0.0.1 only:
//   node serve.js DIR [PORT]     serves DIR (default port 8080; 0 picks a free one)
// The browser test uses serve() the same way.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");

const Types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
};

// Resolves with the listening server; server.address().port is the port.
function serve(root, port) {
  root = path.resolve(root);
  const server = http.createServer((request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch (error) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" }).end("not found\n");
        return;
      }
      response.writeHead(200, {
        "Content-Type": Types[path.extname(file)] || "application/octet-stream",
        "Content-Length": body.length,
        "Cache-Control": "no-store",
      });
      response.end(request.method === "HEAD" ? undefined : body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const root = process.argv[2];
  const port = process.argv[3] === undefined ? 8080 : Number(process.argv[3]);
  if (!root || !fs.existsSync(path.join(root, "index.html")) || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node serve.js DIR [PORT]   (DIR holds index.html; PORT 0-65535, default 8080)");
    process.exit(64);
  }
  serve(root, port).then(
    (server) => console.log(`Tesserium is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops the server)`),
    (error) => {
      console.error(`serve.js: cannot listen on 127.0.0.1:${port}: ${error.message}`);
      process.exit(1);
    });
}
