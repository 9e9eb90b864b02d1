// A fast source piped into a slow sink: the source is paused instead of buffering, so what is held at
// any time stays near the high-water marks and memory stays flat while 128 MiB pass through.
const { Readable, Writable, pipeline } = require('stream');

const chunkSize = 64 * 1024;
const total = 2048;
let made = 0;
let held = 0;
const src = new Readable({
  read() {
    this.push(made++ < total ? Buffer.alloc(chunkSize, made & 0xff) : null);
  },
});
let received = 0;
const sink = new Writable({
  write(chunk, enc, cb) {
    received += chunk.length;
    held = Math.max(held, src.readableLength + sink.writableLength);
    setImmediate(cb);
  },
});
const rssBefore = process.memoryUsage().rss;
let rssMax = rssBefore;
const timer = setInterval(() => { rssMax = Math.max(rssMax, process.memoryUsage().rss); }, 20);
pipeline(src, sink, (err) => {
  clearInterval(timer);
  rssMax = Math.max(rssMax, process.memoryUsage().rss);
  console.log('error:', err);
  console.log('received MiB:', received / 1048576);
  console.log('held at most 4 chunks:', held <= 4 * chunkSize);
  console.log('memory growth under 48 MiB:', rssMax - rssBefore < 48 * 1048576);
});
