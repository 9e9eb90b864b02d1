const inquirer = require('inquirer');
(inquirer.default || inquirer).prompt([{ type: 'input', name: 'who', message: 'Who?' }]).then((a) => console.log(JSON.stringify(a)));
