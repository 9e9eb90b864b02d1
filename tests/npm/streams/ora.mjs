import ora from 'ora';
const s = ora('working').start();
setTimeout(() => { s.succeed('done'); console.log('after'); }, 50);
