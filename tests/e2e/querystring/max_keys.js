// maxKeys counts pieces between separators, empty ones included; a long text past the limit is not split.
const qs = require('querystring');
console.log(qs.parse('&&a=1&b=2', null, null, { maxKeys: 1 }));
console.log(qs.parse('a=1&&b=2&c', null, null, { maxKeys: 2 }));
console.log(qs.parse('a=1&b=2', null, null, { maxKeys: 1.5 }), qs.parse('a=1&b', '&', '=', { maxKeys: 0 }));
console.log(qs.parse('a::1::b::2::c', '::', null, { maxKeys: 2 }));
const big = 'a=1&'.repeat(5e6);
const started = Date.now();
console.log(qs.parse(big).a.length, Date.now() - started < 2000);
