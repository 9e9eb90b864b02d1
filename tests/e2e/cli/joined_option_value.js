// There is no --opt=value form: the whole argument is an unknown option.
// node-differs: zelk's command line has no --opt=value form
