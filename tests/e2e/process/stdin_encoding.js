// With an encoding the data is a string; a second resume() reads nothing again.
process.stdin.setEncoding('utf8');
process.stdin.on('data', (d) => console.log('data', typeof d, JSON.stringify(d)));
process.stdin.on('end', () => {
  console.log('end');
  process.stdin.resume();
});
