// vm: contexts with the contextified object as globals, scripts, time limits, compileFunction, errors.
const vm = require('vm');
const ctx = { x: 2, console };
vm.createContext(ctx);
console.log(vm.runInContext('x += 40; var y = 17; z = "new"; function f() { return x; } typeof require', ctx));
console.log(ctx.x, ctx.y, ctx.z, typeof ctx.f, ctx.f());
ctx.x = 5; console.log(ctx.f());
vm.runInContext('function inc() { x++ }', ctx); ctx.inc(); console.log(ctx.x);
console.log(vm.isContext(ctx), vm.isContext({}));
console.log(vm.runInNewContext('a + b', { a: 1, b: 2 }));
const s = new vm.Script('count += 1; name', { filename: 'my.js' });
const c2 = vm.createContext({ count: 0, name: 'kitty' });
for (let i = 0; i < 3; i++) s.runInContext(c2);
console.log(c2.count, s.runInNewContext({ count: 1, name: 'n' }));
globalThis.gv = 1; console.log(vm.runInThisContext('gv + 1'), vm.runInThisContext('typeof require'));
console.log(vm.runInNewContext('Array') === Array, vm.runInNewContext('[1,2]') instanceof Array, Array.isArray(vm.runInNewContext('[1,2]')));
try { vm.runInNewContext('while (true) {}', {}, { timeout: 50 }); } catch (e) { console.log(e.code, e.message, e instanceof Error); }
try { vm.runInThisContext('for(;;){}', { timeout: 30 }); } catch (e) { console.log(e.code, e.message); }
try { new vm.Script('let let = ;', { filename: 'bad.js' }); } catch (e) { console.log(e.name, e instanceof SyntaxError); }
try { vm.runInNewContext('throw new TypeError("boom")'); } catch (e) { console.log(e.name, e.message, e instanceof TypeError); }
try { vm.runInContext('1', {}); } catch (e) { console.log(e.code, e.message); }
try { vm.runInNewContext(5); } catch (e) { console.log(e.code, e.message); }
try { vm.createContext(5); } catch (e) { console.log(e.code, e.message); }
const fn = vm.compileFunction('return a + b + c', ['a', 'b'], { contextExtensions: [{ c: 100 }] });
console.log(fn(1, 2), fn.length);
const fn2 = vm.compileFunction('return typeof x + y', [], { parsingContext: vm.createContext({ y: 'Y' }) });
console.log(fn2());
console.log(vm.runInNewContext('this.q = 3; typeof globalThis.console', {}));
const sb = {}; vm.runInNewContext('globalThis.q = 3; Object = 7', sb); console.log(sb.q, sb.Object);
console.log(vm.runInNewContext('Promise.resolve(4)') instanceof Promise);
vm.runInNewContext('Promise.resolve(4)').then((v) => console.log('then', v));
try { vm.runInContext('x', ctx, { timeout: -1 }); } catch (e) { console.log(e.code, e.message); }
try { console.log(vm.runInNewContext(5)); } catch (e) { console.log(e.code, e.message); }
try { vm.runInNewContext('1', 5); } catch (e) { console.log(e.code, e.message); }
try { vm.isContext(5); } catch (e) { console.log(e.code, e.message); }
console.log(vm.runInNewContext('console.log("hidden"); typeof console.log', {}));
const nested = vm.createContext({ vm, out: [] });
try { vm.runInContext('vm.runInNewContext("while(true){}", {}, { timeout: 20 })', nested, { timeout: 5000 }); } catch (e) { console.log('nested', e.code); }
console.log(vm.runInContext('let lx = 1; const cy = 2; lx + cy', vm.createContext({})));
