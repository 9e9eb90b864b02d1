// The url module's export list and its link with the URL and URLSearchParams globals.
const url = require('url');
console.log(Object.keys(url).join(','));
console.log(url === require('node:url'), url.URL === URL, url.URLSearchParams === URLSearchParams);
console.log(Object.prototype.toString.call(new URL('http://h/')), Object.prototype.toString.call(new URLSearchParams()));
console.log(typeof URL.canParse, typeof URL.parse, Object.keys(new URL('http://h/')).length);
const desc = Object.getOwnPropertyDescriptor(URL.prototype, 'href');
console.log(typeof desc.get, typeof desc.set, desc.enumerable, desc.configurable);
console.log(new URL('http://h/') instanceof URL, JSON.stringify(Object.keys(new URLSearchParams('a=1'))));
const qs = require('querystring');
console.log(Object.keys(qs).join(','), qs.encode === qs.stringify, qs.decode === qs.parse);
