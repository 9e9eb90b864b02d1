// emitWarning prints "(zelk:PID) [code] Name: message" on the next tick while only the built-in listener exists.
console.log(process.listenerCount('warning'));
process.emitWarning('plain');
process.emitWarning('typed', 'CustomWarning');
process.emitWarning('coded', 'CustomWarning', 'C1');
process.emitWarning('options', { type: 'OptWarning', code: 'C2' });
const err = new Error('from error');
err.name = 'ErrWarning';
process.emitWarning(err);
process.noDeprecation = true;
process.emitWarning('silenced', 'DeprecationWarning');
try {
  process.emitWarning(5);
} catch (e) {
  console.log(e.code);
}
console.log('sync done');
// node-differs-stderr: zelk's process warnings begin with (zelk:PID) and carry no --trace-warnings hint
