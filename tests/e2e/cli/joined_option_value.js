// There is no --opt=value form: the whole argument is an unknown option.
