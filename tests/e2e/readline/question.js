// question(): callback and promise forms, the prompt written to the output, answers in order, an
// AbortSignal that cancels a question, and questions after close.
const readline = require('readline');
const rlp = require('readline/promises');
const util = require('util');
const { PassThrough, Writable } = require('stream');

function sink() {
  const out = new Writable({
    write(chunk, enc, cb) {
      out.text += chunk;
      cb();
    },
  });
  out.text = '';
  return out;
}

async function main() {
  {
    const input = new PassThrough();
    const output = sink();
    const rl = readline.createInterface({ input, output });
    const answers = [];
    const closed = new Promise((r) => rl.once('close', r));
    rl.question('name? ', (a) => {
      answers.push(a);
      rl.question('age? ', (b) => {
        answers.push(b);
        rl.close();
      });
    });
    input.write('ada\n');
    await new Promise((r) => setImmediate(r));
    input.write('36\nextra\n');
    await closed;
    console.log('callback:', JSON.stringify(answers), JSON.stringify(output.text), rl.getPrompt());
  }
  {
    const input = new PassThrough();
    const output = sink();
    const rl = rlp.createInterface({ input, output });
    const p = rl.question('color? ');
    input.write('blue\n');
    console.log('promise:', await p, JSON.stringify(output.text));
    const q = util.promisify(readline.Interface.prototype.question);
    const rl2 = readline.createInterface({ input: new PassThrough(), output: null });
    const p2 = q.call(rl2, 'x? ');
    rl2.write('typed\n');
    console.log('promisified:', await p2);
    rl2.close();
    // An aborted signal: the promise rejects with an AbortError and the prompt goes back.
    const ac = new AbortController();
    const p3 = rl.question('never? ', { signal: ac.signal });
    ac.abort('stop');
    try {
      await p3;
    } catch (e) {
      console.log('aborted:', e.name, e.code, e.cause, JSON.stringify(rl.getPrompt()));
    }
    try {
      await rl.question('pre-aborted? ', { signal: AbortSignal.abort() });
    } catch (e) {
      console.log('pre-aborted:', e.name);
    }
    // The callback form ignores a question whose signal is already aborted.
    const rl3 = readline.createInterface({ input: new PassThrough(), output: sink() });
    rl3.question('cb? ', { signal: AbortSignal.abort() }, () => console.log('not called'));
    const ac3 = new AbortController();
    rl3.question('cb2? ', { signal: ac3.signal }, (a) => console.log('cb2 answered', a));
    ac3.abort();
    rl3.write('after abort\n');
    rl3.on('line', (l) => console.log('line after abort:', l));
    rl3.write('plain\n');
    rl3.close();
    rl.close();
    try {
      rl3.question('closed? ', () => {});
    } catch (e) {
      console.log('after close:', e.code, e.message);
    }
    await rl.question('closed? ').catch((e) => console.log('promise after close:', e.code));
  }
}
main();
