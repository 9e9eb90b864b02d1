'use strict';
// Call-site objects answer V8's whole method set, so stack readers (deprecation helpers, caller lookups,
// source-map stack rewriters) can walk frames.
function captureSites() {
  const saved = Error.prepareStackTrace;
  Error.prepareStackTrace = (error, frames) => frames;
  const holder = {};
  Error.captureStackTrace(holder, captureSites);
  const sites = holder.stack;
  Error.prepareStackTrace = saved;
  return sites;
}

function Widget() {
  this.sites = captureSites();
}
function caller() {
  return captureSites();
}

const site = caller()[0];
const methods = ['getFunctionName', 'getLineNumber', 'getThis', 'getTypeName', 'getMethodName', 'getEvalOrigin',
  'getPromiseIndex', 'isToplevel', 'isEval', 'isNative', 'isConstructor', 'isAsync', 'isPromiseAll'];
for (const name of methods) console.log(name, site[name]());
console.log(site.getScriptNameOrSourceURL() === __filename, site.getFileName() === __filename);
console.log(String(site).replace(__filename, 'FILE'));

const made = new Widget().sites[0];
console.log(made.isConstructor(), made.isToplevel(), String(made).replace(__filename, 'FILE'));

// A formatter in the style of the stack rewriters: an exception inside it would leave the stack empty.
Error.prepareStackTrace = (error, frames) => {
  const lines = frames.slice(0, 1).map((f) => {
    const where = `${f.getScriptNameOrSourceURL()}:${f.getLineNumber()}`;
    const head = f.isToplevel() ? '' : `${f.getTypeName()}.`;
    return `    at ${f.isEval() ? f.getEvalOrigin() : ''}${head}${f.getFunctionName()} (${where})`;
  });
  return [String(error), ...lines].join('\n');
};
function fails() {
  return new Error('mapped');
}
console.log(fails().stack.replace(__filename, 'FILE'));
