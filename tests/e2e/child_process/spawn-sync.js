// spawnSync: exit status, both outputs, encodings, input, options in the second place, cwd, env.
const { spawnSync } = require('child_process');

const show = (label, r) => console.log(label, JSON.stringify({
  pid: r.pid > 0, status: r.status, signal: r.signal, stdout: String(r.stdout), stderr: String(r.stderr),
  buffers: Buffer.isBuffer(r.stdout), output: r.output && r.output.length, error: r.error && r.error.code,
}));

show('exit 0', spawnSync('sh', ['-c', 'echo out; echo err >&2']));
show('exit 7', spawnSync('sh', ['-c', 'exit 7']));
show('exit 255', spawnSync('sh', ['-c', 'exit 255']));
show('utf8', spawnSync('printf', ['%s', 'h\u00e9llo'], { encoding: 'utf8' }));
show('hex', spawnSync('printf', ['AB'], { encoding: 'hex' }));
show('buffer encoding', spawnSync('printf', ['AB'], { encoding: 'buffer' }));
show('input string', spawnSync('cat', [], { input: 'typed in\n', encoding: 'utf8' }));
show('input buffer', spawnSync('wc', ['-c'], { input: Buffer.from('xxabcxx').subarray(2, 5), encoding: 'utf8' }));
show('input Uint8Array', spawnSync('od', ['-An', '-tx1'], { input: new Uint8Array([1, 2, 255]), encoding: 'utf8' }));
show('options second', spawnSync('pwd', { cwd: '/', encoding: 'utf8' }));
try {
  spawnSync('pwd', [], { cwd: { toString: () => '/tmp' } });
} catch (e) {
  console.log('cwd object', e.name, e.code, e.message);
}
show('cwd URL', spawnSync('pwd', [], { cwd: new URL('file:///tmp'), encoding: 'utf8' }));
show('cwd Buffer', spawnSync('pwd', [], { cwd: Buffer.from('/tmp'), encoding: 'utf8' }));
show('env', spawnSync('sh', ['-c', 'echo "[$A][$B][$C]"'], { env: { A: 'x', B: 5, C: 'y z' }, encoding: 'utf8' }));
process.env.ZELK_CHILD_TEST = 'inherited';
show('env inherited', spawnSync('sh', ['-c', 'echo "$ZELK_CHILD_TEST"'], { encoding: 'utf8' }));
show('args converted', spawnSync('echo', [1, true, null], { encoding: 'utf8' }));
show('signal', spawnSync('sh', ['-c', 'kill -KILL $$']));

// A megabyte each way: input and output flow at the same time.
const big = 'x'.repeat(1 << 20);
const r = spawnSync('cat', [], { input: big, encoding: 'utf8' });
console.log('big', r.status, r.stdout.length, r.stdout === big);
