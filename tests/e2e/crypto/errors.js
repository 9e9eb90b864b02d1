// Errors of the hashing functions: unsupported names, finished hashes, bad data and encodings.
const crypto = require('crypto');

function attempt(label, fn) {
  try {
    const value = fn();
    console.log(label, 'returned', value);
  } catch (e) {
    console.log(label, e.name, e.code, e.message);
  }
}

attempt('createHash sha224', () => crypto.createHash('sha224').digest('hex'));
attempt('createHash RSA-SHA256', () => crypto.createHash('RSA-SHA256').digest('hex'));
attempt('hash whirlpool', () => crypto.hash('whirlpool', 'x'));
attempt('createHmac bogus', () => typeof crypto.createHmac('bogus', 'key'));
attempt('hmac bogus digest', () => crypto.createHmac('bogus', 'key').update('x').digest());
attempt('update number', () => crypto.createHash('md5').update(42));
attempt('update null', () => crypto.createHash('md5').update(null));
attempt('hmac key number', () => crypto.createHmac('sha1', 7));
attempt('digest buffer encoding', () => crypto.createHash('md5').digest('buffer'));
attempt('unknown input encoding', () => crypto.createHash('md5').update('x', 'nope').digest('hex'));

const h = crypto.createHash('sha1');
h.update('a');
h.digest();
attempt('update after digest', () => h.update('b'));
attempt('digest after digest', () => h.digest());

crypto.subtle.digest('SHA-224', Buffer.from('x')).then(
  () => console.log('subtle resolved'),
  (e) => console.log('subtle rejected', e.name, e.code, e.message));
