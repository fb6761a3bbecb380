# Sourced by the figure scripts: norvast-cli over the folders that norvast-cli-corpus writes,
# one an encoding (cp932/ ... cp1252/, utf8/), each with the code page of its folder. The
# script sets corpus_folders to the names of those folders once it has made them.

# The code page norvast-cli is given for the corpus folder FOLDER.    code_page_of FOLDER
code_page_of() {
    if [[ $1 == utf8 ]]; then
        echo 949  # marked UTF-8: the code page is not used
    else
        echo "${1#cp}"
    fi
}

# The commands that run BINARY with MODE over every corpus folder below ROOT (which need not
# exist yet), after PREFIX (such as taskset).    by_code_page PREFIX BINARY ROOT MODE...
by_code_page() {
    local prefix=$1 binary=$2 root=$3 commands="" folder
    shift 3
    for folder in $corpus_folders; do
        commands+="$prefix '$binary' --code-page $(code_page_of "$folder") $* '$root/$folder'; "
    done
    echo "$commands"
}
