import chalk from 'chalk';
console.log(JSON.stringify(chalk.red.bold('red')), chalk.level);
const forced = new chalk.constructor ? 'x' : 'y';
console.log(forced);
