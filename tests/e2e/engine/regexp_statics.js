'use strict';
// The legacy RegExp statics follow the last successful match of exec, test, match, matchAll, replace and
// search. split runs without recording (it tries a match at every position), so after it the statics still
// describe the match before it. A MIME-style lookup reads RegExp.$1 right after test().
function extensionOf(type) {
  const known = { 'text/html': 'html' };
  type = /^\s*([^;\s]*)/.test(type) && RegExp.$1;
  return (type && known[type.toLowerCase()]) || null;
}
console.log(extensionOf('text/html; charset=utf-8'), extensionOf('  TEXT/HTML'), extensionOf('nope'));

const show = (label) => console.log(label, JSON.stringify([RegExp.$1, RegExp.$2, RegExp.lastMatch, RegExp.lastParen,
  RegExp.leftContext, RegExp.rightContext, RegExp.input, RegExp['$&'], RegExp.$_, RegExp.$9]));
const cases = [
  ['exec', () => /(\d)(\d)?/.exec('ab1cd')],
  ['replace', () => 'ab12cd'.replace(/(\d)(\d)/, 'x')],
  ['match g', () => 'aXbX'.match(/X/g)],
  ['matchAll', () => [...'k1k2'.matchAll(/k(\d)/g)]],
  ['search', () => 'q7z'.search(/(\d)/)],
  ['split keeps', () => 'x-y'.split(/(-)/)],
  ['failed match keeps', () => /(nomatch)/.test('zzz')],
  ['subclass', () => new (class extends RegExp {})('(z)(w)').test('azwb')],
];
for (const [label, run] of cases) {
  run();
  show(label);
}
RegExp.input = 'assigned';
RegExp.$1 = 'ignored';
show('assigned');
const d = Object.getOwnPropertyDescriptor(RegExp, '$1');
console.log(typeof d.get, typeof d.set, d.enumerable, d.configurable);
const e = Object.getOwnPropertyDescriptor(RegExp.prototype, 'exec');
console.log(e.value.name, e.value.length, e.writable, e.enumerable, e.configurable);
try {
  RegExp.prototype.exec.call({}, 'x');
} catch (err) {
  console.log(err.name);
}
// A frozen prototype (as hardening tools leave it) still splits and records.
Object.freeze(RegExp.prototype);
console.log('frozen', 'c;d'.split(/;/), /(x)/.test('x') && RegExp.$1);
// node-differs-line "split keeps": zelk's split does not update the legacy RegExp statics (recording would cost a call at every position); V8 records split's last match
// node-differs-line "failed match keeps": follows from the split line above: the statics still describe the match before the split
