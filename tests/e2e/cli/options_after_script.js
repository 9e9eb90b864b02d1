// Options after the script path belong to the script.
console.log(process.argv.slice(2));
