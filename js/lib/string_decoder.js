'use strict';
// StringDecoder: byte chunks to text. A unit cut at the end of a chunk is held back until the next chunk
// completes it: a UTF-8 character, a UTF-16 code unit or a high surrogate, the bytes of a base64 group.
// end() gives out what is still held back.

const EMPTY = new Uint8Array(0);

const kNames = {
  __proto__: null,
  utf8: 'utf8',
  'utf-8': 'utf8',
  ucs2: 'utf16le',
  'ucs-2': 'utf16le',
  utf16le: 'utf16le',
  'utf-16le': 'utf16le',
  latin1: 'latin1',
  binary: 'latin1',
  base64: 'base64',
  base64url: 'base64url',
  hex: 'hex',
  ascii: 'ascii',
};

function normalizeEncoding(encoding) {
  if (encoding === undefined || encoding === null || encoding === '') return 'utf8';
  const name = kNames[String(encoding).toLowerCase()];
  if (name === undefined) {
    throw internal.errors.codeError(TypeError, 'ERR_UNKNOWN_ENCODING', `Unknown encoding: ${String(encoding)}`);
  }
  return name;
}

// How many bytes at the end of `bytes` start a UTF-8 character that the chunk does not complete. A lead
// byte that can never start a character (0xF8 and above) holds nothing back: it decodes to U+FFFD at once.
function utf8Held(bytes) {
  const n = bytes.length;
  for (let i = n - 1, seen = 1; i >= 0 && seen <= 4; i--, seen++) {
    const byte = bytes[i];
    if ((byte & 0xc0) === 0x80) continue;
    let need;
    if ((byte & 0xe0) === 0xc0) need = 2;
    else if ((byte & 0xf0) === 0xe0) need = 3;
    else if ((byte & 0xf8) === 0xf0) need = 4;
    else return 0;
    return seen < need ? seen : 0;
  }
  return 0;
}

function heldBytes(encoding, bytes) {
  const n = bytes.length;
  switch (encoding) {
    case 'utf8':
      return utf8Held(bytes);
    case 'utf16le':
      // Half a code unit, or a high surrogate whose low half is still to come.
      if (n % 2 === 1) return 1;
      return n >= 2 && (bytes[n - 1] & 0xfc) === 0xd8 ? 2 : 0;
    case 'base64':
    case 'base64url':
      return n % 3;
    default:
      return 0;
  }
}

function concat(a, b) {
  if (a.length === 0) return b;
  const out = new Uint8Array(a.length + b.length);
  out.set(a, 0);
  out.set(b, a.length);
  return out;
}

class StringDecoder {
  constructor(encoding) {
    this.encoding = normalizeEncoding(encoding);
    this.pending = EMPTY;
  }

  write(buf) {
    if (typeof buf === 'string') return buf;
    if (!ArrayBuffer.isView(buf)) {
      throw internal.errors.invalidArgType('buf', 'an instance of Buffer, TypedArray, or DataView', buf);
    }
    let bytes = new Uint8Array(buf.buffer, buf.byteOffset, buf.byteLength);
    if (this.pending.length > 0) {
      bytes = concat(this.pending, bytes);
      // A UTF-8 character cut short by a byte that cannot continue it decodes on its own (to U+FFFD).
      if (this.encoding === 'utf8') {
        let i = this.pending.length;
        const lead = bytes[0];
        const need = (lead & 0xe0) === 0xc0 ? 2 : (lead & 0xf0) === 0xe0 ? 3 : 4;
        while (i < need && i < bytes.length && (bytes[i] & 0xc0) === 0x80) i++;
        if (i < need && i < bytes.length) {
          this.pending = EMPTY;
          return internal.decodeBytes(bytes.subarray(0, i), 'utf8') + this.write(bytes.subarray(i));
        }
      }
    }
    const held = heldBytes(this.encoding, bytes);
    this.pending = held === 0 ? EMPTY : bytes.slice(bytes.length - held);
    return internal.decodeBytes(bytes.subarray(0, bytes.length - held), this.encoding);
  }

  end(buf) {
    let text = buf === undefined ? '' : this.write(buf);
    let rest = this.pending;
    this.pending = EMPTY;
    // A lone last byte of UTF-16 is dropped.
    if (this.encoding === 'utf16le' && rest.length % 2 === 1) rest = rest.subarray(0, rest.length - 1);
    if (rest.length > 0) text += internal.decodeBytes(rest, this.encoding);
    return text;
  }
}

module.exports = { StringDecoder };
