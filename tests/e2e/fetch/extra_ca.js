// NODE_EXTRA_CA_CERTS: the certificates in the file are trusted in addition to the system's, for fetch.
// The variable is read at start-up, so each check runs in a child process with it set (or not).
const fs = require('fs');
const os = require('os');
const path = require('path');
const https = require('https');

if (process.argv[2] === 'child') {
  const port = Number(process.argv[3]);
  fetch(`https://localhost:${port}/`).then(async (res) => {
    console.log('status', res.status, await res.text());
  }, (err) => {
    console.log('rejected', err.name, err.message);
  });
} else {
  const makeCert = require('../certs.js');
  const { key, cert } = makeCert();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'extra-ca-'));
  const caFile = path.join(dir, 'ca.pem');
  fs.writeFileSync(caFile, cert);
  const server = https.createServer({ key, cert }, (req, res) => res.end('trusted'));
  server.listen(0, '127.0.0.1', async () => {
    const port = server.address().port;
    const run = (env) => new Promise((resolve) => {
      require('child_process').execFile(process.execPath, [__filename, 'child', String(port)],
        { env: { PATH: process.env.PATH, ...env } }, (err, stdout) => resolve(stdout.trim()));
    });
    console.log('with the file:', await run({ NODE_EXTRA_CA_CERTS: caFile }));
    console.log('without it:', await run({}));
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });
}
