// A self-signed certificate for localhost and 127.0.0.1, made with the openssl command for this run.
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

module.exports = function makeCert(cn = 'localhost', san = 'DNS:localhost,IP:127.0.0.1') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tls-'));
  const keyFile = path.join(dir, 'key.pem');
  const certFile = path.join(dir, 'cert.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
                           '-keyout', keyFile, '-out', certFile, '-days', '2', '-subj', `/CN=${cn}`,
                           '-addext', `subjectAltName=${san}`], { stdio: 'ignore' });
  const out = { key: fs.readFileSync(keyFile), cert: fs.readFileSync(certFile) };
  fs.rmSync(dir, { recursive: true, force: true });
  return out;
};
