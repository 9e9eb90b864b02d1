'use strict';
// The module's tables and the exported classes.
const http = require('http');

console.log(Object.keys(http.STATUS_CODES).length, http.STATUS_CODES[404], http.STATUS_CODES[418]);
console.log(http.METHODS);
console.log(http.maxHeaderSize, typeof http.Agent, http.globalAgent instanceof http.Agent, http.globalAgent.keepAlive);
const server = http.createServer({}, () => {});
console.log(server instanceof http.Server, server.listenerCount('request'), server.address(), server.listening);
console.log(server.setTimeout() === server, server.ref() === server, server.unref() === server);
console.log(['requestTimeout', 'headersTimeout', 'keepAliveTimeout', 'timeout', 'maxHeadersCount', 'maxRequestsPerSocket']
  .filter((k) => k in server));
// node-differs: zelk's http.METHODS lists only the methods its server parses (7; node's parser knows 34) and STATUS_CODES has fewer entries
