// Load failures seen by import(): resolution errors with their codes, no extension probing, directory
// imports, a throwing CommonJS module (its own exception), invalid JSON and a syntax error.
const rel = (p) => p.split(import.meta.dirname).join('.');
const specifiers = [
  './lib/imports-nope.js',
  './lib/esm',
  './lib/dir',
  'node:nope',
  './lib/throws.cjs',
  './lib/bad.json',
  './lib/syntax.js',
];
for (const specifier of specifiers) {
  try {
    await import(specifier);
    console.log(specifier, 'loaded');
  } catch (err) {
    const message = err instanceof SyntaxError ? '<syntax error>' : rel(err.message).replace(/(\.json): .*/, '$1: <invalid json>');
    console.log(specifier, err.name, err.code, message);
  }
}
// node-differs-line "./lib/bad.json": zelk imports a JSON module without an import attribute (and then reports its syntax error); node 20 first requires with { type: "json" }
