'use strict';
// Query strings: "a=1&b=x%20y" to and from plain objects. `escape` and `unescape` are the default encoder
// and decoder; like Node, stringify and parse look them up on this module at each call, so a program may
// replace them.

const kDefaultMaxKeys = 1000;

// Letters, digits and - . _ ~ ! ' ( ) * stay as they are, as in Node (the same set encodeURIComponent keeps).
function escape(text) {
  return encodeURIComponent(text);
}

// A text that decodeURIComponent rejects is decoded byte by byte and read as UTF-8, as Node does.
function unescape(text, decodeSpaces = false) {
  try {
    return decodeURIComponent(text);
  } catch {
    return module.exports.unescapeBuffer(text, decodeSpaces).toString();
  }
}

function hexValue(c) {
  if (c >= 0x30 && c <= 0x39) return c - 0x30;
  if (c >= 0x41 && c <= 0x46) return c - 0x37;
  if (c >= 0x61 && c <= 0x66) return c - 0x57;
  return -1;
}

// Percent escapes decoded to bytes ("+" to a space with decodeSpaces); every other UTF-16 unit keeps its low
// byte, as in Node.
function unescapeBuffer(text, decodeSpaces = false) {
  const { Buffer } = require('buffer');
  text = String(text);
  const out = Buffer.allocUnsafe(text.length);
  let n = 0;
  for (let i = 0; i < text.length; i++) {
    let c = text.charCodeAt(i);
    if (c === 0x2b && decodeSpaces) {
      c = 0x20;
    } else if (c === 0x25 && hexValue(text.charCodeAt(i + 1)) >= 0 &&
               hexValue(text.charCodeAt(i + 2)) >= 0) {
      c = hexValue(text.charCodeAt(i + 1)) * 16 + hexValue(text.charCodeAt(i + 2));
      i += 2;
    }
    out[n++] = c;
  }
  return n === out.length ? out : out.subarray(0, n);
}

function primitiveText(value) {
  switch (typeof value) {
    case 'string':
      return value;
    case 'number':
      return Number.isFinite(value) ? String(value) : '';
    case 'bigint':
    case 'boolean':
      return String(value);
    default:
      return '';
  }
}

// A missing or empty separator means the default, so the common stringify(obj, null, null, options) works.
function stringify(object, separator = '&', equals = '=', options = undefined) {
  const sep = separator ? String(separator) : '&';
  const eq = equals ? String(equals) : '=';
  const encode = options && typeof options.encodeURIComponent === 'function'
    ? options.encodeURIComponent
    : module.exports.escape;
  if (object === null || typeof object !== 'object') return '';
  const items = [];
  const keys = Object.keys(object);
  for (let i = 0; i < keys.length; i++) {
    const key = keys[i];
    const value = object[key];
    const prefix = encode(primitiveText(key)) + eq;
    if (Array.isArray(value)) {
      for (let j = 0; j < value.length; j++) items.push(prefix + encode(primitiveText(value[j])));
    } else {
      items.push(prefix + encode(primitiveText(value)));
    }
  }
  return items.join(sep);
}

function parse(text, separator = '&', equals = '=', options = undefined) {
  const result = Object.create(null);
  if (typeof text !== 'string' || text === '') return result;
  const sep = separator ? String(separator) : '&';
  const eq = equals ? String(equals) : '=';
  const decode = options && typeof options.decodeURIComponent === 'function'
    ? options.decodeURIComponent
    : module.exports.unescape;
  const maxKeys = options && typeof options.maxKeys === 'number' ? options.maxKeys : kDefaultMaxKeys;
  // Only the first maxKeys pieces are split off: the rest of a long text is never scanned. A maxKeys that
  // is not a positive integer sets no limit, as in Node.
  const pieces = Number.isInteger(maxKeys) && maxKeys > 0 ? text.split(sep, maxKeys) : text.split(sep);
  for (let i = 0; i < pieces.length; i++) {
    const piece = pieces[i];
    if (piece === '') continue;
    const at = piece.indexOf(eq);
    let key;
    let value;
    if (at === -1) {
      key = decode(piece.replaceAll('+', ' '));
      value = '';
    } else {
      key = decode(piece.slice(0, at).replaceAll('+', ' '));
      value = decode(piece.slice(at + eq.length).replaceAll('+', ' '));
    }
    const existing = result[key];
    if (existing === undefined) result[key] = value;
    else if (Array.isArray(existing)) existing.push(value);
    else result[key] = [existing, value];
  }
  return result;
}

module.exports = {
  unescapeBuffer,
  unescape,
  escape,
  stringify,
  encode: stringify,
  parse,
  decode: parse,
};
