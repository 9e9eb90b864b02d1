// The forked side: reports what it got, echoes messages, and leaves on 'bye'.
const mode = process.argv[2];
if (mode === 'echo') {
  process.send({
    ready: true,
    args: process.argv.slice(3),
    connected: process.connected,
    channelFd: process.env.NODE_CHANNEL_FD,
    hasChannel: typeof process.channel,
  });
  process.on('message', (m) => {
    process.send({ echo: m });
    if (m === 'bye') process.disconnect();
  });
  process.on('disconnect', () => {
    // Printed before the child exits, so before the parent's 'exit'.
    console.log('child saw disconnect', process.connected, typeof process.send);
  });
} else if (mode === 'silent') {
  console.log('from the child stdout');
  console.error('from the child stderr');
  process.send('done', () => console.log('send callback ran'));
} else if (mode === 'no-listener') {
  // With no 'message' listener the channel does not keep the child alive.
  process.send({ leaving: true });
} else if (mode === 'advanced') {
  process.on('message', (m) => {
    process.send({ got: m, kinds: [m.map instanceof Map, m.when instanceof Date, typeof m.big] });
    process.disconnect();
  });
} else if (mode === 'parent-disconnects') {
  // Seen by the parent as the exit code (printing here would race with the parent's output).
  process.on('disconnect', () => process.exit(process.connected === false ? 3 : 1));
  process.send('waiting');
} else if (mode === 'many') {
  process.on('message', (m) => {
    if (m.n === 99) {
      process.send({ total: m.n + 1, size: m.text.length });
      process.disconnect();
    }
  });
}
