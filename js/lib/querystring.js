'use strict';
// Query strings: "a=1&b=x%20y" to and from plain objects. `escape` and `unescape` are the default encoder
// and decoder; like Node, stringify and parse look them up on this module at each call, so a program may
// replace them.

// The engine's own unescape, taken before any program can replace the global: it is the fallback for texts
// that decodeURIComponent rejects.
const engineUnescape = globalThis.unescape;

const kDefaultMaxKeys = 1000;

function escape(text) {
  return encodeURIComponent(text).replace(/[!'()*]/g, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`);
}

function unescape(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    return engineUnescape(text);
  }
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
  stringify,
  parse,
  encode: stringify,
  decode: parse,
  escape,
  unescape,
};
