.pragma library

// Small issues, columns and users in the JSON shape of the service.

function user(accountId, displayName) {
    return {accountId: accountId, displayName: displayName, avatarUrls: {}}
}

function issue(key, summary, extra) {
    const fields = Object.assign({
        summary: summary,
        status: {id: "1", name: "To Do"},
        issuetype: {id: "10001", name: "Task"},
        priority: {id: "3", name: "Medium"}
    }, extra || {})
    return {id: "id-" + key, key: key, fields: fields}
}

function column(id, issues, limits) {
    return Object.assign({id: id, name: id, statusIds: [id], issues: issues, minLimit: null, maxLimit: null},
                         limits || {})
}
