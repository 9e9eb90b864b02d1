// createCipheriv/createDecipheriv for AES in CBC, CTR, ECB and GCM: known vectors, round trips through
// chunked updates and string encodings, padding, authentication tags and the errors Node reports.
const crypto = require('crypto');

const key = (n) => Buffer.from(Array.from({ length: n }, (_, i) => i));
const iv16 = Buffer.from('000102030405060708090a0b0c0d0e0f', 'hex');
const plain = Buffer.from('6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51', 'hex');

const cases = [
  ['aes-128-cbc', Buffer.from('2b7e151628aed2a6abf7158809cf4f3c', 'hex'), iv16],
  ['aes-192-cbc', key(24), iv16],
  ['aes-256-cbc', key(32), iv16],
  ['aes-128-ctr', Buffer.from('2b7e151628aed2a6abf7158809cf4f3c', 'hex'), Buffer.from('f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff', 'hex')],
  ['aes-192-ctr', key(24), iv16],
  ['aes-256-ctr', key(32), iv16],
  ['aes-128-ecb', key(16), null],
  ['aes-256-ecb', key(32), null],
  ['aes-128-gcm', key(16), iv16.subarray(0, 12)],
  ['aes-192-gcm', key(24), iv16.subarray(0, 12)],
  ['aes-256-gcm', key(32), iv16],
];
for (const [name, k, iv] of cases) {
  const c = crypto.createCipheriv(name, k, iv);
  const gcm = name.endsWith('gcm');
  if (gcm) c.setAAD(Buffer.from('header'));
  const parts = [c.update(plain.subarray(0, 5)), c.update(plain.subarray(5)), c.final()];
  const enc = Buffer.concat(parts);
  const tag = gcm ? c.getAuthTag() : null;
  const d = crypto.createDecipheriv(name, k, iv);
  if (gcm) d.setAAD(Buffer.from('header')).setAuthTag(tag);
  const dec = Buffer.concat([d.update(enc.toString('hex'), 'hex'), d.final()]);
  console.log(name, parts.map((p) => p.length).join('+'), enc.toString('hex'), tag && tag.toString('hex'), dec.equals(plain));
}

// String encodings in and out, split across updates.
{
  const c = crypto.createCipheriv('aes-256-cbc', key(32), iv16);
  let b64 = c.update('héllo wörld, a message', 'utf8', 'base64');
  b64 += c.final('base64');
  const d = crypto.createDecipheriv('aes-256-cbc', key(32), iv16);
  const text = d.update(b64, 'base64', 'utf8') + d.final('utf8');
  console.log('base64', b64, text);
  const h = crypto.createCipheriv('aes-128-ctr', 'k'.repeat(16), 'i'.repeat(16));
  console.log('ctr hex', h.update('€uro', 'utf8', 'hex') + h.final('hex'));
}

// Padding: off gives raw blocks; a partial block is then an error, as is bad padding on decryption.
{
  const c = crypto.createCipheriv('aes-128-cbc', key(16), iv16).setAutoPadding(false);
  console.log('no padding', Buffer.concat([c.update(Buffer.alloc(32)), c.final()]).length);
  const d = crypto.createDecipheriv('aes-128-cbc', key(16), iv16);
  d.setAutoPadding(false);
  console.log('decrypt no padding', Buffer.concat([d.update(Buffer.alloc(16)), d.final()]).toString('hex'));
}

// GCM: tag lengths, IV lengths other than 12, empty message.
{
  const c = crypto.createCipheriv('aes-128-gcm', key(16), Buffer.alloc(7), { authTagLength: 8 });
  c.update('');
  c.final();
  console.log('gcm short tag', c.getAuthTag().toString('hex'));
  const e = crypto.createCipheriv('aes-256-gcm', key(32), Buffer.alloc(12));
  console.log('gcm empty', e.final().length, e.getAuthTag().toString('hex'));
}

function attempt(label, fn) {
  try {
    console.log(label, 'returned', fn());
  } catch (e) {
    console.log(label, e.name, e.code, e.message);
  }
}
const z = (n) => Buffer.alloc(n);
attempt('short key', () => crypto.createCipheriv('aes-128-cbc', z(5), z(16)));
attempt('string key', () => crypto.createCipheriv('aes-128-cbc', 'k', z(16)));
attempt('short iv', () => crypto.createCipheriv('aes-128-cbc', z(16), z(5)));
attempt('unknown cipher', () => crypto.createCipheriv('aes-128-xyz', z(16), z(16)));
attempt('gcm empty iv', () => crypto.createCipheriv('aes-128-gcm', z(16), z(0)));
attempt('key number', () => crypto.createCipheriv('aes-128-cbc', 5, z(16)));
attempt('iv number', () => crypto.createCipheriv('aes-128-cbc', z(16), 5));
attempt('cipher number', () => crypto.createCipheriv(5, z(16), z(16)));
attempt('tag length 7', () => crypto.createCipheriv('aes-128-gcm', z(16), z(12), { authTagLength: 7 }));
attempt('getAuthTag before final', () => crypto.createCipheriv('aes-128-gcm', z(16), z(12)).getAuthTag());
attempt('cipher has setAuthTag', () => typeof crypto.createCipheriv('aes-128-gcm', z(16), z(12)).setAuthTag);
attempt('decipher has getAuthTag', () => typeof crypto.createDecipheriv('aes-128-gcm', z(16), z(12)).getAuthTag);
attempt('tag length 3', () => crypto.createDecipheriv('aes-128-gcm', z(16), z(12)).setAuthTag(z(3)));
attempt('wrong tag', () => {
  const d = crypto.createDecipheriv('aes-128-gcm', z(16), z(12));
  d.setAuthTag(z(16));
  d.update('abcd', 'hex');
  return d.final();
});
attempt('no tag', () => {
  const d = crypto.createDecipheriv('aes-128-gcm', z(16), z(12));
  d.update('abcd', 'hex');
  return d.final();
});
attempt('bad padding', () => {
  const d = crypto.createDecipheriv('aes-128-cbc', z(16), z(16));
  d.update(z(16));
  return d.final();
});
attempt('partial block', () => {
  const c = crypto.createCipheriv('aes-128-cbc', z(16), z(16));
  c.setAutoPadding(false);
  c.update(z(5));
  return c.final();
});
const done = crypto.createCipheriv('aes-128-cbc', z(16), z(16));
done.final();
attempt('final twice', () => done.final());
attempt('update after final', () => done.update('x'));
attempt('setAutoPadding after final', () => done.setAutoPadding(false));
const ciphers = crypto.getCiphers();
console.log('getCiphers', ciphers.filter((n) => /^aes-...-(cbc|ctr|gcm|ecb)$/.test(n)).length,
  ciphers.every((n) => typeof n === 'string'));
