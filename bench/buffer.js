'use strict';
// Buffer throughput: base64 and hex encode/decode of 16 MB, Buffer.concat of 10,000 chunks, and the
// byte scans (equals, indexOf, swap) and conversions around them.
// Runs unchanged under node and zelk; bench/buffer.sh runs both and prints the two columns.

const now = typeof performance !== 'undefined' ? () => performance.now() : () => Date.now();

function measure(name, fn, rounds = 3) {
  let best = Infinity;
  let result;
  for (let i = 0; i < rounds; i++) {
    const t0 = now();
    result = fn();
    best = Math.min(best, now() - t0);
  }
  console.log(`${name.padEnd(28)} ${best.toFixed(1).padStart(8)} ms`);
  return result;
}

const SIZE = 16 * 1024 * 1024;
const data = Buffer.alloc(SIZE);
for (let i = 0; i < SIZE; i++) data[i] = (i * 2654435761) >>> 24;

const b64 = measure('base64 encode 16 MB', () => data.toString('base64'));
const decoded64 = measure('base64 decode 16 MB', () => Buffer.from(b64, 'base64'));
const hex = measure('hex encode 16 MB', () => data.toString('hex'));
const decodedHex = measure('hex decode 16 MB', () => Buffer.from(hex, 'hex'));
if (!decoded64.equals(data) || !decodedHex.equals(data)) throw new Error('round trip failed');

const chunks = [];
for (let i = 0; i < 10000; i++) chunks.push(Buffer.alloc(100 + (i % 50), i & 255));
const joined = measure('concat 10,000 chunks', () => Buffer.concat(chunks));
if (joined.length !== chunks.reduce((n, c) => n + c.length, 0)) throw new Error('concat length');

const copy = Buffer.from(data);
measure('equals 16 MB', () => data.equals(copy));
measure('indexOf 16 MB (no match)', () => data.indexOf(Buffer.from('no such bytes')));
measure('swap32 16 MB', () => copy.swap32());

const text = 'héllo wörld '.repeat(SIZE / 16);
measure('utf8 encode 12M chars', () => Buffer.from(text));
measure('utf8 decode', () => Buffer.from(text).toString());
measure('latin1 decode 16 MB', () => data.toString('latin1'));
measure('small toString hex x 100k', () => {
  const small = Buffer.from('hello world');
  let n = 0;
  for (let i = 0; i < 100000; i++) n += small.toString('hex').length;
  return n;
}, 1);
measure('readUInt32LE x 1M', () => {
  let n = 0;
  for (let i = 0; i < 1000000; i++) n += data.readUInt32LE(i & 0xffff);
  return n;
}, 1);
