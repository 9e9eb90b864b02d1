'use strict';
// StringDecoder: byte chunks to text. UTF-8 holds back a multi-byte character cut at the end of a chunk
// until the next chunk completes it; every other encoding decodes each chunk on its own.

const EMPTY = new Uint8Array(0);

// The length of the UTF-8 sequence that starts with this byte (1 for a byte that starts none).
function sequenceLength(byte) {
  if (byte >= 0xf0) return 4;
  if (byte >= 0xe0) return 3;
  if (byte >= 0xc0) return 2;
  return 1;
}

// Where an incomplete sequence at the end of bytes starts, or bytes.length when the end is complete.
// Only the last four bytes are examined; four continuation bytes in a row hold nothing back.
function incompleteStart(bytes) {
  const last = Math.max(0, bytes.length - 4);
  for (let i = bytes.length - 1; i >= last; i--) {
    const byte = bytes[i];
    if ((byte & 0xc0) === 0x80) continue;
    return bytes.length - i < sequenceLength(byte) ? i : bytes.length;
  }
  return bytes.length;
}

function concat(a, b) {
  const out = new Uint8Array(a.length + b.length);
  out.set(a, 0);
  out.set(b, a.length);
  return out;
}

class StringDecoder {
  constructor(encoding = 'utf8') {
    this.encoding = String(encoding).toLowerCase().replace('-', '');
    this.pending = EMPTY;
  }

  write(buf) {
    if (typeof buf === 'string') return buf;
    if (!ArrayBuffer.isView(buf)) {
      throw internal.errors.invalidArgType('buf', 'an instance of Buffer, TypedArray, or DataView', buf);
    }
    let bytes = new Uint8Array(buf.buffer, buf.byteOffset, buf.byteLength);
    if (this.encoding !== 'utf8') return internal.decodeBytes(bytes, this.encoding);
    if (this.pending.length > 0) bytes = concat(this.pending, bytes);
    const cut = incompleteStart(bytes);
    if (cut === bytes.length) {
      this.pending = EMPTY;
      return internal.decodeBytes(bytes, 'utf8');
    }
    this.pending = bytes.slice(cut);
    return internal.decodeBytes(bytes.subarray(0, cut), 'utf8');
  }

  end(buf) {
    let text = buf ? this.write(buf) : '';
    if (this.pending.length > 0) text += internal.decodeBytes(this.pending, 'utf8');
    this.pending = EMPTY;
    return text;
  }
}

module.exports = { StringDecoder };
