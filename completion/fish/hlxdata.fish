# fish completion for hlxdata: the commands, each command's options and
# their values, as the bash completion has them (keep the two alike).
set -l commands info averages rewrite import update smooth cycles fetch forecast
set -l yes_commands info averages rewrite smooth cycles forecast

complete -c hlxdata -f
complete -c hlxdata -n "not __fish_seen_subcommand_from $commands" -a "$commands"
complete -c hlxdata -n "not __fish_seen_subcommand_from $commands" -s h -l help -d "Show the usage"
complete -c hlxdata -n "not __fish_seen_subcommand_from $commands" -l version -d "Show the version"

complete -c hlxdata -n "__fish_seen_subcommand_from $yes_commands" -l yes -d "Convert a version-1 file"
complete -c hlxdata -n "__fish_seen_subcommand_from averages" -l interval -x -a "28 7 27 81 365" -d "Days averaged"
complete -c hlxdata -n "__fish_seen_subcommand_from averages" -l lag -x -a "13 0 40" -d "Days of lag"
complete -c hlxdata -n "__fish_seen_subcommand_from averages" -l stagger -x -a "28 7 27" -d "Every n-th day"
complete -c hlxdata -n "__fish_seen_subcommand_from averages" -l start -x -d "First day, MM/DD/YY"
complete -c hlxdata -n "__fish_seen_subcommand_from rewrite import" -s o -r -F -d "Output file"
complete -c hlxdata -n "__fish_seen_subcommand_from import update fetch" -l sunspots -r -a "(__fish_complete_suffix .csv)" -d "Daily sunspot numbers"
complete -c hlxdata -n "__fish_seen_subcommand_from import update fetch" -l flux -r -a "(__fish_complete_suffix .txt)" -d "Flux table"
complete -c hlxdata -n "__fish_seen_subcommand_from import" -l from -x -d "First day, YYYY-MM-DD"
complete -c hlxdata -n "__fish_seen_subcommand_from import" -l to -x -d "Last day, YYYY-MM-DD"
complete -c hlxdata -n "__fish_seen_subcommand_from update" -l fetch -d "Fetch the sources first"
complete -c hlxdata -n "__fish_seen_subcommand_from update fetch" -l cache -x -a "(__fish_complete_directories)" -d "Cache folder"
complete -c hlxdata -n "__fish_seen_subcommand_from smooth" -l daily -d "The 81-day flux mean"
complete -c hlxdata -n "__fish_seen_subcommand_from forecast" -l months -x -a "24 12 60 120" -d "Months ahead"
# The command's data file.
complete -c hlxdata -n "__fish_seen_subcommand_from $commands" -a "(__fish_complete_suffix .dat)"
